/*
 * Presents the wires of one unit as a flat table. BuildRows merges the unit's wires, their details
 * and the signals assigned to them into rows; SetRows hands those rows and the unit id to the
 * model, and data serves them to the view. Wire names are not stored in the rows but worked out on
 * request from the unit's current data, so WireName depends on the unit id that SetRows left
 * behind.
 */
#include "gui/widgets/tcModelWireInfo.h"

#include "common/core/CircuitNames.h"
#include "common/core/SignalId.h"
#include "common/core/SignalRecords.h"
#include "gui/appbase/tcAppGlobalBase.h"
#include "gui/comm/tcHubReader.h"
#include "gui/comm/tcSquare.h"
#include "gui/db/tcCircuitSigRec.h"

#include <QBrush>
#include <QColor>

#include <algorithm>
#include <list>

namespace {

// The order has to agree with the kCol constants: headerData indexes this table by section, while
// DisplayText switches on the constants.
constexpr const char* kWireHeaders[tcModelWireInfo::kColumnCount] = {
    "Card", "Circuit", "Details", "Wire", "Sig Id", "Width", "Assigned"};

// The sets of a unit's own signals whose wires are named another way than by the panel.
constexpr uint32_t kSecondBankSet = 2;
constexpr uint32_t kMixerSet = 3;
constexpr uint32_t kProcessorSet = 5;
constexpr uint32_t kProcessorSet2 = 7;
constexpr uint32_t kFixedProcessorSet = 6;

// What the table names the wires of a whole device family.
const QString kSurfaceWire = QStringLiteral("Surface");
const QString kAes67Wire = QStringLiteral("AES67");
const QString kBridgeWire = QStringLiteral("Bridge");

const QString kFreeText = QStringLiteral("<free>");

// The signal's set decides which naming scheme applies to the same card and circuit; sets not
// listed take the panel's name. The fixed scheme alone does not depend on the direction.
std::string TrellWireName(const tcTrellInfo& info, uint32_t set, uint8_t card, uint16_t circuit,
                          int direction)
{
    switch (set) {
    case kSecondBankSet:
        return FormatLioPinNameB(&info, card, circuit, direction);
    case kMixerSet:
        return FormatCircuitNameByDir(card, circuit, direction);
    case kProcessorSet:
    case kProcessorSet2:
        return FormatCircuitNameByDir2(card, circuit, direction);
    case kFixedProcessorSet:
        return FormatCircuitNameFixed(card, circuit);
    default:
        return FormatLioPinName(&info, card, circuit, direction);
    }
}

} // namespace

tcModelWireInfo::tcModelWireInfo(const tcHubReader& units, const tcAppGlobalBase& app,
                                 int direction, QObject* parent)
    : QAbstractTableModel(parent), m_units(units), m_app(app), m_direction(direction)
{}

// Used wires come first, in the order of the assignments, then the free ones in the order of
// `wires`. The result depends on the arguments alone.
std::vector<tcWireInfoRow>
tcModelWireInfo::BuildRows(const std::vector<tcSigChannel>& wires, const tDetails& details,
                           const std::vector<tcCircuitSigRec>& assignments)
{
    // A wire without an entry in `details` gets an empty text.
    const auto detailsOf = [&details](int card, int circuit) {
        const auto found = details.find({uint8_t(card), uint16_t(circuit)});
        return found != details.end() ? QString::fromStdString(found->second) : QString();
    };
    // A working copy from which used wires are struck out; what is left at the end is free.
    std::list<tcSigChannel> free(wires.begin(), wires.end());
    std::vector<tcWireInfoRow> rows;
    for (const tcCircuitSigRec& used : assignments) {
        const int card = int(used.card);
        const int circuit = int(used.circuit);
        // Several signals can sit on one wire. They share a row, which keeps the id and width of
        // the first and joins the names: "Mic 1" and "Mic 2" become "Mic 1, Mic 2".
        const auto shared = std::find_if(rows.begin(), rows.end(), [&](const tcWireInfoRow& row) {
            return row.card == card && row.circuit == circuit;
        });
        if (shared != rows.end()) {
            shared->assigned += QStringLiteral(", ") + used.name;
            // The first signal on this wire has already taken it off the free list.
            continue;
        }
        rows.push_back({card, circuit, used.id, used.name, used.width, detailsOf(card, circuit)});
        const auto wire = std::find_if(free.begin(), free.end(), [&](const tcSigChannel& channel) {
            return channel.card == card && channel.circuit == circuit;
        });
        // An assignment to a wire that is not in `wires` still keeps its row; there is just
        // nothing to strike out.
        if (wire != free.end())
            free.erase(wire);
    }
    for (const tcSigChannel& wire : free) {
        rows.push_back({wire.card, wire.circuit, tcWireInfoRow::kFree, kFreeText, 0,
                        detailsOf(wire.card, wire.circuit)});
    }
    return rows;
}

void tcModelWireInfo::SetRows(int unitId, std::vector<tcWireInfoRow> rows, bool showDetails)
{
    // The old rows are removed under their own notification before the new ones are announced, so
    // that views see two complete changes.
    Clear();
    m_unitId = unitId;
    m_showDetails = showDetails;
    // The last row passed to beginInsertRows is inclusive, so no rows would give the range 0 to
    // -1. Clear returns early for the same reason.
    if (rows.empty())
        return;
    beginInsertRows(QModelIndex(), 0, int(rows.size()) - 1);
    m_rows = std::move(rows);
    endInsertRows();
}

void tcModelWireInfo::Clear()
{
    if (m_rows.empty())
        return;
    beginRemoveRows(QModelIndex(), 0, int(m_rows.size()) - 1);
    m_rows.clear();
    endRemoveRows();
}

QString tcModelWireInfo::WireName(const tcWireInfoRow& row) const
{
    // A unit the reader does not know leaves the name empty; the row itself stays.
    const tcSquare* square = m_units.GetSquare(m_unitId);
    if (square == nullptr)
        return {};
    const tcTrellInfo& info = square->TrellInfo();
    const auto card = uint8_t(row.card);
    const auto circuit = uint16_t(row.circuit);
    // A free wire has no signal whose id could be decoded, so it gets the panel's name.
    if (row.sigId == tcWireInfoRow::kFree)
        return QString::fromStdString(FormatLioPinName(&info, card, circuit, m_direction));
    switch (SigIdDeviceType(row.sigId)) {
    case kSigDevTrell:
        return QString::fromStdString(
            TrellWireName(info, SigIdSet(row.sigId), card, circuit, m_direction));
    case kSigDevSurface:
    case kSigDevSurfaceInternal:
        return kSurfaceWire;
    case kSigDevPcDriver:
        return QString::fromStdString(
            FormatCircuitName(card, circuit, &GetCircuitNameTable(teCircuitTable::Streams)));
    case kSigDevPeripheral:
        // For peripherals the set part of the signal id is the number by which the unit looks up
        // the name.
        return square->GetPeripheralName(int(SigIdSet(row.sigId)));
    case kSigDevAes67:
        return kAes67Wire;
    case kSigDevBridge:
        return kBridgeWire;
    default:
        return {};
    }
}

QString tcModelWireInfo::DisplayText(const tcWireInfoRow& row, int column) const
{
    // A free row holds kFree as its id and 0 as its width. Both are placeholders, so those cells
    // stay blank.
    const bool free = row.sigId == tcWireInfoRow::kFree;
    switch (column) {
    case kColCard:
        return QString::number(row.card);
    case kColCircuit:
        return QString::number(row.circuit);
    case kColDetails:
        return row.details;
    case kColWire:
        return WireName(row);
    case kColSigId:
        return free ? QString() : m_app.sig_id_text(row.sigId);
    case kColWidth:
        return free ? QString() : tcAppGlobalBase::width_text(row.width);
    case kColAssigned:
        return row.assigned;
    default:
        return {};
    }
}

int tcModelWireInfo::rowCount(const QModelIndex& parent) const
{
    // A table has no child rows, so a valid parent gets 0 here and in columnCount.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int tcModelWireInfo::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant tcModelWireInfo::data(const QModelIndex& index, int role) const
{
    // Rejects invalid, out-of-range and child indexes as well as those of another model, so the
    // row access below stays within m_rows.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const tcWireInfoRow& row = m_rows[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return DisplayText(row, index.column());
    case Qt::BackgroundRole:
        // Details that start with an asterisk turn the whole row red, as the column is not looked
        // at.
        if (row.details.startsWith(QLatin1Char('*')))
            return QBrush(QColor(240, 0, 0));
        return {};
    case kRoleSigId:
        // For a free row this is kFree, which users of the role have to expect.
        return row.sigId;
    case kRoleWire:
        // Card in the upper 16 bits, circuit in the lower: card 3, circuit 5 gives 0x00030005. The
        // circuit has to fit 16 bits, or it would run into the card.
        return uint32_t(row.card) << 16 | uint32_t(row.circuit);
    default:
        return {};
    }
}

QVariant tcModelWireInfo::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // Row numbers start at 0.
    if (orientation == Qt::Vertical)
        return QString::number(section);
    if (section < 0 || section >= kColumnCount)
        return {};
    return QLatin1String(kWireHeaders[section]);
}

/*
 * Presents units as a flat table that stores just their ids and signal counts. SetIds takes the
 * counts from the database and then appends the rows; data() looks the unit up again for each
 * request and passes display requests to Display. Separate roles give the sort proxy numbers where
 * the shown text would order wrongly. The header texts, the column enum and kColumnGroups are
 * matched by position, so a new column has to be entered at the same place in all three.
 */
#include "gui/monitoring/tcTrellModel.h"

#include "gui/appbase/TrellTypeNames.h"
#include "gui/comm/tcHubReader.h"
#include "gui/comm/tcSquare.h"
#include "gui/comm/tcSystemState.h"
#include "gui/db/DbUnitCounts.h"
#include "gui/db/tcDbController.h"
#include "gui/widgets/TrellForeground.h"
#include "gui/widgets/tcPrefManager.h"

#include <QBrush>

namespace {

// clang-format off
const char* const kTrellHeaders[tcTrellModel::kColumnCount] = {
    "Status", "Id", "Name", "Type",
    "IP Address", "Subnet", "Gateway", "MAC Address",
    "Route Master", "Clock Master", "Slave Mode", "Active CPU", "Spare CPU", "IO PCB Id",
    "Num DSPs", "Surface", "Mixer In", "Mixer Out",
    "SW Version", "FPGA Version", "IO Board Rev",
    "# Dst", "# Src", "Rx Buffering",
    "Surfaces", "AES67 Devices", "Peripheral Devices", "ORQ Connections", "GUI Connections",
    "Proxy Port", "Proxy Load", "Proxy Id"};
// clang-format on

// Bit 20 of the second capability word: the unit reports its receive buffering.
constexpr uint32_t kTrellFeature2RxBuffering = 1u << 20;

// Shows 0 as an empty cell, while other values stay numbers inside the variant.
QVariant TrellNumberOrEmpty(int value)
{
    return value != 0 ? QVariant(value) : QVariant(QString());
}

} // namespace

// clang-format off
const std::array<tcTrellModel::tcColumnGroup, tcTrellModel::kColumnCount + 1>
    tcTrellModel::kColumnGroups = {{
        {0, 0, Qt::black}, {0, 1, Qt::black}, {0, 2, Qt::black}, {0, 3, Qt::black},
        {1, 4, Qt::darkGreen}, {1, 5, Qt::darkGreen}, {1, 6, Qt::darkGreen}, {1, 7, Qt::darkGreen},
        {2, 8, Qt::darkCyan}, {2, 9, Qt::darkCyan}, {2, 10, Qt::darkCyan}, {2, 11, Qt::darkCyan},
        {2, 12, Qt::darkCyan}, {2, 13, Qt::darkCyan}, {2, 14, Qt::darkCyan}, {2, 15, Qt::darkCyan},
        {2, 16, Qt::darkCyan}, {2, 17, Qt::darkCyan},
        {3, 18, Qt::darkBlue}, {3, 19, Qt::darkBlue}, {3, 20, Qt::darkBlue},
        {4, 21, Qt::darkRed}, {4, 22, Qt::darkRed}, {4, 23, Qt::darkRed},
        {5, 24, Qt::darkYellow}, {5, 25, Qt::darkYellow}, {5, 26, Qt::darkYellow},
        {5, 27, Qt::darkYellow}, {5, 28, Qt::darkYellow},
        {6, 29, Qt::darkMagenta}, {6, 30, Qt::darkMagenta}, {6, 31, Qt::darkMagenta},
        {kEndOfGroups, kEndOfGroups, Qt::black},
    }};
// clang-format on

QColor tcTrellModel::GroupColour(int column)
{
    // A linear search over the table: column 21 is found in group 4 and gives dark red. The
    // closing entry is passed over, so even column 255 ends in the invalid colour returned for an
    // unknown column.
    for (const tcColumnGroup& entry : kColumnGroups) {
        if (entry.group != kEndOfGroups && entry.column == column)
            return QColor(entry.colour);
    }
    return QColor();
}

tcTrellModel::tcTrellModel(const tcPageContext& context, QObject* parent)
    : QAbstractTableModel(parent), m_context(context)
{}

// Adds to the rows already there and does not look for duplicates; an id passed twice gets two
// rows that share one count entry. Call Clear first to replace the list.
void tcTrellModel::SetIds(const QList<int>& ids)
{
    // Without ids the range below would end before it starts, which beginInsertRows does not
    // allow.
    if (ids.isEmpty())
        return;
    // Two statements for all units; a failed count is 0 (the database reports the failure).
    const std::map<uint32_t, int> destinations = DbNumSignalsByUnit(m_context.db, 0);
    const std::map<uint32_t, int> sources = DbNumSignalsByUnit(m_context.db, 1);
    // A unit that is absent from a result map has no counted signals and gets 0.
    const auto countOf = [](const std::map<uint32_t, int>& counts, int id) {
        const auto found = counts.find(uint32_t(id));
        return found != counts.end() ? found->second : 0;
    };
    // The counts are stored before the rows are announced, because views and the proxy may read
    // cells as soon as endInsertRows signals them.
    for (const int id : ids)
        m_counts[id] = {countOf(destinations, id), countOf(sources, id)};
    // Both ends are inclusive: with 3 rows present and 2 ids to add, the new rows are 3 to 4.
    beginInsertRows({}, m_ids.size(), m_ids.size() + ids.size() - 1);
    m_ids += ids;
    endInsertRows();
}

void tcTrellModel::Clear()
{
    // An empty model has no valid row range to announce, as its last row would be -1.
    if (m_ids.isEmpty())
        return;
    beginRemoveRows({}, 0, m_ids.size() - 1);
    m_ids.clear();
    m_counts.clear();
    endRemoveRows();
}

int tcTrellModel::rowCount(const QModelIndex& parent) const
{
    // Rows have no children, so a valid parent has none to report.
    return parent.isValid() ? 0 : m_ids.size();
}

int tcTrellModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant tcTrellModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_ids.size())
        return {};
    const int id = m_ids.at(index.row());
    // Looked up per request instead of keeping a pointer, so a unit that has gone since the fill
    // gives empty cells in every role, the sort keys included.
    const tcSquare* unit = m_context.units.GetSquare(id);
    if (unit == nullptr)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return Display(*unit, index.column());
    case Qt::ForegroundRole:
        return TrellForeground(m_context.prefs, id);
    case kRoleIp:
        return uint(unit->State().ipAddress);
    case kRoleId:
        return id;
    case kRoleClockKey:
        // Uses the same clock information as the Clock Master text in Display, so sort order and
        // shown text rest on the same state.
        return unit->GetClockMasterSortValue(m_context.units.SystemState().clockInfo);
    default:
        return {};
    }
}

QVariant tcTrellModel::Display(const tcSquare& unit, int column) const
{
    const tcSquareState& state = unit.State();
    const tcTrellInfo& info = unit.TrellInfo();
    switch (column) {
    case kColStatus:
        // A bool, not a text: true for connection state 1 and false for every other state.
        return unit.ConnectionState() == 1;
    case kColId:
        return unit.TrellId();
    case kColName:
        return unit.GetName();
    case kColType:
        return trell_model_name(int(info.unitType));
    case kColIpAddress:
        return state.addressText;
    case kColSubnet:
        return state.subnetText;
    case kColGateway:
        return state.gatewayText;
    case kColMac:
        return state.macText;
    case kColRouteMaster:
        return unit.GetRouteMasterPriorityText();
    case kColClockMaster:
        return unit.GetClockMasterPriorityText(m_context.units.SystemState().clockInfo);
    case kColSlaveMode:
        return unit.GetSlaveModeText();
    case kColActiveCpu:
        return unit.GetCpuRoleString();
    case kColSpareCpu:
        return unit.GetBackupCpuStateString();
    case kColIoPcbId:
        return unit.GetIoPcbIdText();
    case kColNumDsps:
        return unit.GetDspCountText();
    case kColSurface:
        return state.surfaceAddressText != QLatin1String("0.0.0.0") ? QStringLiteral("1")
                                                                    : QStringLiteral("0");
    case kColMixerIn:
        return TrellNumberOrEmpty(info.GetMixerWidth());
    case kColMixerOut:
        return TrellNumberOrEmpty(info.GetMixerHeight());
    case kColSwVersion:
        return QString::fromStdString(state.swVersionText);
    case kColFpgaVersion:
        return QString::fromStdString(state.hwVersionText);
    case kColIoBoardRev:
        return unit.GetIoBoardRevText();
    case kColNumDst:
        // Looked up by the unit's own TrellId, whereas SetIds stores by the listed id, so the two
        // must be equal. A missing entry reads as 0.
        return m_counts.value(unit.TrellId()).destinations;
    case kColNumSrc:
        return m_counts.value(unit.TrellId()).sources;
    case kColRxBuffering:
        // Flags of 0x100000 have the bit set and show the number, even if it is 0; without the bit
        // the cell is empty, which keeps "not reported" apart from 0.
        return (info.featureFlags2 & kTrellFeature2RxBuffering) != 0
                   ? QVariant(int(state.rxBuffering))
                   : QVariant(QString());
    case kColSurfaces:
        return int(state.surfaces.size());
    case kColAes67Devices:
        return int(state.aes67Devices.size());
    case kColPeripherals:
        return int(state.peripherals.size());
    case kColOrqConnections:
        return int(state.orqConnections.size());
    case kColGuiConnections:
        return int(state.guiConnectionCount);
    case kColProxyPort:
        return unit.GetProxyPortText();
    case kColProxyLoad:
        return unit.GetProxyLoadText();
    case kColProxyId:
        return unit.GetProxyIdText();
    default:
        return {};
    }
}

QVariant tcTrellModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers show the zero-based section number, so the first row reads 0.
    if (orientation == Qt::Vertical)
        return role == Qt::DisplayRole ? QVariant(section) : QVariant();
    // Guards the array access to kTrellHeaders below.
    if (section < 0 || section >= kColumnCount)
        return {};
    if (role == Qt::DisplayRole)
        return QString::fromLatin1(kTrellHeaders[section]);
    // Colours the header text like the "Show" box of the column's group.
    if (role == Qt::ForegroundRole)
        return QBrush(GroupColour(section));
    return {};
}

/*
 * Serves stream rows held in memory to Qt views, turning a row and column into text, a colour or a
 * raw value on request. Cell texts are made at each read, so the clock columns follow the hub's
 * state of that moment and not a stored copy. Changes to the rows pass through methods that pair
 * them with Qt's insert, remove or data notices, which keeps attached views in step. The
 * application object and the hub reader are held by reference and must outlive the model.
 */
#include "gui/widgets/tcStreamModel.h"

#include "common/core/TextHelpers.h"
#include "gui/appbase/StreamFieldText.h"
#include "gui/appbase/tcAppGlobalBase.h"
#include "gui/comm/tcHubReader.h"
#include "gui/comm/tcSystemState.h"
#include "gui/widgets/TrellForeground.h"
#include "gui/widgets/tcPageContext.h"
#include "gui/widgets/tcPrefManager.h"

#include <QBrush>

#include <array>

namespace {

constexpr uint32_t kSourceType = 1;
constexpr uint32_t kPtpClock = 1;
constexpr uint16_t kAnyPort = 0;
constexpr uint8_t kAnyPayloadType = 255;
// The unit number is what remains of a signal id above its low 22 bits: id 12582917 is 3 * 4194304
// + 5, so shifting gives unit 3.
constexpr int kUnitShift = 22;

// Titles are looked up by column number, so their order must match teColumn; a new column needs
// its title at the same position.
const char* const kStreamHeaders[tcStreamModel::kColumnCount] = {
    "Type",       "Sig Id", "Name",  "Location",     "Index",       "Multicast Address",
    "Offset",     "Width",  "Port",  "Payload Type", "Packet Rate", "Encoding Type",
    "Clock Type", "GMID",   "Domain"};

// The clock a stream runs on: its own PTP clock, or the system's reference clock otherwise.
struct tcEffectiveClock
{
    uint32_t type = 0;
    std::array<uint8_t, 8> gmid{};
    uint32_t domain = 0;
};

// With any refClock other than 1 the stream's own gmid and domain are ignored, even when filled
// in.
tcEffectiveClock EffectiveClock(const tcSrcStream& stream, const tcHubReader& units)
{
    if (stream.refClock == kPtpClock)
        return {stream.refClock, stream.gmid, stream.domain};
    const tcSystemState& system = units.SystemState();
    return {system.clockInfo.element260, system.clockMasterStatus.clockIdentity,
            system.clockInfo.element262};
}

} // namespace

tcStreamModel::tcStreamModel(bool colorByUnit, const tcPageContext& context, QObject* parent)
    : QAbstractTableModel(parent), m_app(context.app), m_units(context.units),
      m_prefs(context.prefs), m_colorByUnit(colorByUnit)
{}

int tcStreamModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int tcStreamModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant tcStreamModel::data(const QModelIndex& index, int role) const
{
    // The column is not tested here, because DisplayText answers an unknown column with an empty
    // value.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const tcStreamRow& row = m_rows[static_cast<size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return DisplayText(row, index.column());
    case Qt::ForegroundRole:
        return Foreground(row);
    case kRoleSigId:
        return row.id;
    case kRoleMulticast:
        return row.stream.streamAddress;
    default:
        return {};
    }
}

QVariant tcStreamModel::DisplayText(const tcStreamRow& row, int column) const
{
    const tcSrcStream& stream = row.stream;
    switch (column) {
    case kColType:
        // Any type other than 1 reads as DST, 0 included.
        return row.type == kSourceType ? QStringLiteral("SRC") : QStringLiteral("DST");
    case kColSigId:
        return m_app.sig_id_text(row.id);
    case kColName:
        return row.name;
    case kColLocation:
        return row.location;
    case kColIndex:
        return row.streamIndex;
    case kColMulticast:
        return QString::fromStdString(Ipv4ToStr(stream.streamAddress));
    case kColOffset:
        return static_cast<int>(stream.streamOffset);
    case kColWidth:
        return tcAppGlobalBase::width_text(stream.streamWidth);
    case kColPort:
        // Both branches are wrapped in QVariant because the conditional operator needs one common
        // type for a string and an int.
        return stream.port == kAnyPort ? QVariant(QStringLiteral("Any"))
                                       : QVariant(static_cast<int>(stream.port));
    case kColPayloadType:
        return stream.payloadType == kAnyPayloadType
                   ? QVariant(QStringLiteral("Any"))
                   : QVariant(static_cast<int>(stream.payloadType));
    case kColPacketRate:
        return PacketTimeName(stream.samples);
    case kColEncoding:
        return EncodingName(stream.encodingType);
    default:
        break;
    }
    // Only the last three columns get this far, so the other cells are drawn without asking the
    // hub for its system state.
    const tcEffectiveClock clock = EffectiveClock(stream, m_units);
    switch (column) {
    case kColClockType:
        return ClockTypeName(clock.type);
    case kColGmid:
        // A clock that is not PTP leaves the GMID and domain cells blank, whatever values came
        // with it.
        return clock.type == kPtpClock ? QString::fromStdString(Mac8ToStr(clock.gmid.data()))
                                       : QString();
    case kColDomain:
        return clock.type == kPtpClock ? QString::number(clock.domain) : QString();
    default:
        return {};
    }
}

QVariant tcStreamModel::Foreground(const tcStreamRow& row) const
{
    if (!m_colorByUnit)
        return QBrush(Qt::black);
    return TrellForeground(m_prefs, static_cast<int>(row.id >> kUnitShift));
}

QVariant tcStreamModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || section < 0)
        return {};
    // Row headers count from 0, the same number GetRow and RemoveRow take.
    if (orientation == Qt::Vertical)
        return section;
    return section < kColumnCount ? QString::fromLatin1(kStreamHeaders[section]) : QVariant();
}

void tcStreamModel::AppendRows(const std::vector<tcStreamRow>& rows)
{
    if (rows.empty())
        return;
    // Qt wants the first and last new row, both inclusive: adding 2 rows to 3 announces 3 to 4. An
    // empty list would give a last row before the first, hence the early return.
    const int first = rowCount();
    beginInsertRows({}, first, first + static_cast<int>(rows.size()) - 1);
    m_rows.insert(m_rows.end(), rows.begin(), rows.end());
    endInsertRows();
}

void tcStreamModel::AddRow(const tcStreamRow& row)
{
    AppendRows({row});
}

void tcStreamModel::RemoveRow(int index)
{
    // The notice must open before the erase, while the old rows still exist, so that views can
    // adjust their selection and persistent indexes.
    beginRemoveRows({}, index, index);
    m_rows.erase(m_rows.begin() + index);
    endRemoveRows();
}

void tcStreamModel::RemoveAllRows()
{
    if (m_rows.empty())
        return;
    beginRemoveRows({}, 0, rowCount() - 1);
    m_rows.clear();
    endRemoveRows();
}

void tcStreamModel::ReplaceRow(int index, const tcSrcStream& stream)
{
    m_rows[static_cast<size_t>(index)].stream = stream;
    // Without a role list the notice covers every role, so the colour and the raw multicast number
    // are refreshed along with the texts.
    emit dataChanged(this->index(index, 0), this->index(index, kColumnCount - 1));
}

tcStreamRow tcStreamModel::GetRow(int index) const
{
    if (index < 0 || index >= rowCount())
        return {};
    return m_rows[static_cast<size_t>(index)];
}

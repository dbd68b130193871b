/*
 * Presents signal records as table rows, one model serving either sources or destinations as its
 * direction says. Records come in through the two Append methods, each of which ignores a call on
 * a model of the other direction. Destination rows also show the source they are connected to, so
 * AppendDstSignals first reads the sources not yet known into m_connected, and the display methods
 * look them up there. The columns both kinds share are answered in DisplayText, the rest by one
 * method for each kind.
 */
#include "gui/widgets/tcSigModel.h"

#include "common/core/tcSigCap.h"
#include "gui/appbase/tcAppGlobalBase.h"
#include "gui/db/tcDbController.h"
#include "gui/signals/SignalWizardRules.h"
#include "gui/widgets/TrellForeground.h"
#include "gui/widgets/tcPageContext.h"
#include "gui/widgets/tcPrefManager.h"

#include <QBrush>

#include <utility>

namespace {

// Indexed by column number, so the order must follow the kCol constants. A text left out would
// leave a null pointer at the end and an empty heading.
const char* const kHeaders[tcSigModel::kColumnCount] = {
    "Id",       "Group",          "Subgroup",    "Name",       "Location",   "Hint",
    "Width",    "Card",           "Circuits",    "Is Aliased", "Alias Base", "AES Error Detect",
    "Locked",   "Silence Detect", "Packet Type", "Src Id",     "Src Name",   "Src Location",
    "Src Width"};

constexpr uint8_t kWidthStereo = 2;
constexpr uint8_t kWidthSurround = 8;
const QColor kUnknownGroupRed(240, 0, 0);

// True only for a signal that refers to another one. For id 70, a base of 0 or 70 gives false and
// a base of 64 gives true.
bool IsAliased(const tcSignal& record)
{
    return record.aliasBase != 0 && record.aliasBase != record.id;
}

QString YesNo(bool yes)
{
    return yes ? QStringLiteral("Yes") : QStringLiteral("No");
}

QString CircuitText(uint16_t circuit)
{
    return circuit == kSigNoCircuit ? QString() : QString::number(circuit);
}

QString CircuitsText(const tcSignal& record)
{
    const auto& channels = record.channels;
    switch (record.width) {
    case kWidthStereo:
        return QStringLiteral("%1, %2").arg(channels[0].circuit).arg(channels[1].circuit);
    case kWidthSurround: {
        // Skips channels without a circuit from the end, stopping at the first channel at the
        // latest. With circuits 10 to 15 in the first six channels and none in the last two, the
        // text is "10 - 15". Only the two ends are shown; the circuits between them are not
        // examined.
        size_t last = channels.size() - 1;
        while (last > 0 && channels[last].circuit == kSigNoCircuit)
            --last;
        return QStringLiteral("%1 - %2").arg(channels[0].circuit).arg(channels[last].circuit);
    }
    default:
        return CircuitText(channels[0].circuit);
    }
}

// Records have no move constructor (a source's streams are copied under their lock), so the usual
// refresh, appending a list just read to an empty model, takes the list's buffer whole.
template <class tRecord>
void AppendTo(std::vector<tRecord>& rows, std::vector<tRecord>&& added)
{
    if (rows.empty())
        rows.swap(added);
    else
        rows.insert(rows.end(), added.begin(), added.end());
}

// The rows' texts, as SigSetName filters by direction.
uint8_t SetFilter(bool source)
{
    return source ? kSetFilterSource : kSetFilterDestination;
}

} // namespace

tcSigModel::tcSigModel(QObject* parent, int direction, const tcPageContext& context)
    : QAbstractTableModel(parent), m_app(context.app), m_db(context.db), m_prefs(context.prefs),
      m_direction(direction)
{}

int tcSigModel::rowCount(const QModelIndex& parent) const
{
    // Rows of a table have no children, so a valid parent has none. The class's own calls pass no
    // parent and get the length of the list in use.
    if (parent.isValid())
        return 0;
    return static_cast<int>(IsSource() ? m_sources.size() : m_destinations.size());
}

int tcSigModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

const tcSignal& tcSigModel::Record(int row) const
{
    const auto index = static_cast<size_t>(row);
    // The cast gives both branches a common base type, so the result is a reference to the stored
    // record and not a copy. The row is not checked here; callers must pass one below rowCount().
    return IsSource() ? static_cast<const tcSignal&>(m_sources[index]) : m_destinations[index];
}

tcSignal& tcSigModel::Record(int row)
{
    const auto index = static_cast<size_t>(row);
    return IsSource() ? static_cast<tcSignal&>(m_sources[index]) : m_destinations[index];
}

QVariant tcSigModel::data(const QModelIndex& index, int role) const
{
    // Must come before Record, which indexes the list without a check.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= kColumnCount)
        return {};
    const tcSignal& record = Record(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return DisplayText(index.row(), index.column());
    case Qt::BackgroundRole:
        return Background(index.row(), index.column());
    case Qt::ForegroundRole:
        return Foreground(record);
    // The kRole values are raw numbers of the record and are the same in every column, so a caller
    // can ask any cell of the row.
    case kRoleSigId:
        return record.id;
    case kRoleDeviceType:
        return SigIdDeviceType(record.id);
    case kRoleSet:
        return SigIdSet(record.id);
    case kRoleWidth:
        return static_cast<uint32_t>(record.width);
    case kRoleAliasBase:
        return record.aliasBase;
    case kRoleCircuit:
        return static_cast<uint32_t>(record.channels[0].circuit);
    default:
        return {};
    }
}

QVariant tcSigModel::DisplayText(int row, int column) const
{
    const tcSignal& record = Record(row);
    switch (column) {
    case kColId:
        return m_app.sig_id_text(record.id);
    case kColGroup:
        return QString::fromStdString(SigDeviceTypeName(record.id));
    case kColSubgroup:
        return QString::fromStdString(SigSetName(SetFilter(IsSource()), record.id));
    case kColName:
        return QString::fromStdString(record.GetName());
    case kColLocation:
        return QString::fromStdString(record.GetLocation());
    case kColHint:
        return QString::fromStdString(record.GetDescription());
    case kColWidth:
        return tcAppGlobalBase::width_text(record.width);
    case kColCard:
        return record.channels[0].card == kSigNoCard ? QString()
                                                     : QString::number(record.channels[0].card);
    case kColCircuits:
        return CircuitsText(record);
    case kColIsAliased:
        // A signal that is its own alias base shows "Yes" here and nothing under Alias Base; one
        // that refers to another signal shows the reverse. With a base of 0 and a nonzero id both
        // cells are empty.
        return record.aliasBase == record.id ? QVariant(QStringLiteral("Yes")) : QVariant();
    case kColAliasBase:
        return IsAliased(record) ? QVariant(m_app.sig_id_text(record.aliasBase)) : QVariant();
    default:
        break;
    }
    const auto index = static_cast<size_t>(row);
    // A column that belongs to the other direction falls through to an empty value in either
    // method.
    return IsSource() ? SourceOnlyText(m_sources[index], column)
                      : DestinationOnlyText(m_destinations[index], column);
}

QVariant tcSigModel::SourceOnlyText(const tcSrcSignal& source, int column) const
{
    switch (column) {
    case kColAesErrorDetect: {
        if (source.width == 0)
            return QString();
        const tcSigCapGui capabilities(true, source.id, source.width, source.channels[0].card,
                                       source.channels[0].circuit);
        tcTrellInfo info;
        // GetTrellInfo has to succeed before the version test, as it fills `info`. The cell stays
        // blank, rather than "No", when the unit's details, its software version or the circuit
        // rule the setting out.
        if (!capabilities.GetTrellInfo(info) || !info.IsSwAtLeast_1_8_39() ||
            !capabilities.IsCircuitInRange())
            return QString();
        return YesNo(source.aesDetect);
    }
    case kColPacketType:
        switch (source.packetType) {
        case 0:
            return QStringLiteral("Low Latency");
        case 1:
            return QStringLiteral("PC Latency");
        default:
            return QStringLiteral("Unknown");
        }
    default:
        return {};
    }
}

QVariant tcSigModel::DestinationOnlyText(const tcDstSignal& destination, int column) const
{
    switch (column) {
    case kColLocked:
        return YesNo(destination.locked);
    case kColSilenceDetect:
        return YesNo(destination.silence == 1);
    default:
        break;
    }
    // The remaining columns describe the connected source, so they are all empty for a destination
    // without one.
    const uint32_t sourceId = destination.connectedSource;
    if (sourceId == kNoSignal)
        return {};
    // A source the database lacks shows as an empty record.
    static const tcConnectedSource kMissing;
    const auto found = m_connected.constFind(sourceId);
    const tcConnectedSource& source = found != m_connected.constEnd() ? *found : kMissing;
    switch (column) {
    case kColSrcId:
        // Comes from the destination's own record, so the id is shown even when the source was not
        // found.
        return m_app.sig_id_text(sourceId);
    case kColSrcName:
        return source.name;
    case kColSrcLocation:
        return source.location;
    case kColSrcWidth:
        return tcAppGlobalBase::width_text(source.width);
    default:
        return {};
    }
}

QVariant tcSigModel::Background(int row, int column) const
{
    if (column != kColGroup && column != kColSubgroup)
        return {};
    // Judges by the displayed text, so the red depends on the wording of SigDeviceTypeName and
    // SigSetName: a name without "unknown" in it, in whatever case, gets no background.
    const QString text = DisplayText(row, column).toString();
    if (!text.contains(QLatin1String("unknown"), Qt::CaseInsensitive))
        return {};
    return QBrush(kUnknownGroupRed);
}

QVariant tcSigModel::Foreground(const tcSignal& record) const
{
    return TrellForeground(m_prefs, static_cast<int>(SigIdUnit(record.id)));
}

bool tcSigModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole)
        return QAbstractTableModel::setData(index, value, role);
    if (!index.isValid() || index.row() >= rowCount())
        return false;
    const QString text = value.toString();
    tcSignal& record = Record(index.row());
    switch (index.column()) {
    case kColName:
    case kColLocation:
        // The same rule as the signal wizard's: a text the unit could only receive mangled is
        // refused whole, and the cell keeps what it held.
        if (!IsSignalText(text))
            return false;
        if (index.column() == kColName)
            record.SetName(text.toStdString());
        else
            record.SetLocation(text.toStdString());
        break;
    default:
        // An edit in another column counts as handled but changes no record, and dataChanged is
        // not emitted.
        return true;
    }
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags tcSigModel::flags(const QModelIndex& index) const
{
    const Qt::ItemFlags base = QAbstractTableModel::flags(index);
    return index.isValid() ? base | Qt::ItemIsEditable : base;
}

QVariant tcSigModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || section < 0)
        return {};
    // Row headings count from 0, like the model's own row numbers.
    if (orientation == Qt::Vertical)
        return section;
    return section < kColumnCount ? QString::fromLatin1(kHeaders[section]) : QVariant();
}

void tcSigModel::AppendSrcSignals(std::vector<tcSrcSignal> records)
{
    // An empty list must not reach beginInsertRows, since its last row would lie before its first.
    if (!IsSource() || records.empty())
        return;
    const int first = rowCount();
    // The size is read before the records are moved away. Adding 3 records to 5 rows announces
    // rows 5 to 7.
    beginInsertRows({}, first, first + static_cast<int>(records.size()) - 1);
    AppendTo(m_sources, std::move(records));
    endInsertRows();
}

void tcSigModel::AppendDstSignals(std::vector<tcDstSignal> records)
{
    if (IsSource() || records.empty())
        return;
    // Done before the rows are announced, because a view may ask for the source columns as soon as
    // they are inserted.
    ReadConnectedSources(records);
    const int first = rowCount();
    beginInsertRows({}, first, first + static_cast<int>(records.size()) - 1);
    AppendTo(m_destinations, std::move(records));
    endInsertRows();
}

void tcSigModel::ReadConnectedSources(const std::vector<tcDstSignal>& added)
{
    std::vector<uint32_t> missing;
    for (const tcDstSignal& destination : added) {
        const uint32_t id = destination.connectedSource;
        // Sources already held are not read again, so their texts stay as first read until
        // RemoveAllRows clears them. An id the database did not return stays out of m_connected
        // and is asked for again by the next append that names it. Destinations sharing a new
        // source each add its id here, as the map is filled only after the loop.
        if (id != kNoSignal && !m_connected.contains(id))
            missing.push_back(id);
    }
    if (missing.empty())
        return;
    // One query fetches all the missing sources, instead of one for each destination.
    const std::vector<tcSigDbRec> items =
        m_db.GetSignalItems(kDbDirSource, tcDbCondition::AnyOf(teDbColumn::SigId, missing));
    for (const tcSigDbRec& item : items)
        m_connected.insert(item.id, tcConnectedSource{item.name, item.location, item.width});
}

bool tcSigModel::RemoveSignalRow(int row)
{
    if (row < 0 || row >= rowCount())
        return false;
    beginRemoveRows({}, row, row);
    // Only the record goes; the source it was connected to stays in m_connected, where other rows
    // may still need it.
    if (IsSource())
        m_sources.erase(m_sources.begin() + row);
    else
        m_destinations.erase(m_destinations.begin() + row);
    endRemoveRows();
    return true;
}

bool tcSigModel::RemoveAllRows()
{
    // An empty model already is what the caller wants, and a removal from row 0 to row -1 would be
    // an invalid range.
    if (rowCount() == 0)
        return true;
    beginRemoveRows({}, 0, rowCount() - 1);
    m_sources.clear();
    m_destinations.clear();
    // Dropping the sources as well makes the next append read them afresh from the database.
    m_connected.clear();
    endRemoveRows();
    return true;
}

int tcSigModel::FindRowBySigId(uint32_t id) const
{
    // Searches from the top, so the first match wins and the cost grows with the number of rows.
    // The result is a row of this model; a proxy on top of it may show that signal at another row.
    for (int row = 0; row < rowCount(); ++row) {
        if (Record(row).id == id)
            return row;
    }
    return -1;
}

/*
 * Copies unit state into table rows and answers a Qt view from those copies. FromSquare reads a
 * unit and its meter values once, AppendRow stores the result, and data() works on the stored row,
 * so a shown value changes only when the rows are cleared and filled again. The display role gives
 * formatted text for most columns, while the custom roles give the numbers behind them. Only the
 * foreground colour is looked up afresh, through the preferences, on each call.
 */
#include "gui/monitoring/tcTrellStatusModel.h"

#include "gui/appbase/TrellTypeNames.h"
#include "gui/comm/tcSquare.h"
#include "gui/meters/tcMeterMgr.h"
#include "gui/widgets/TrellForeground.h"
#include "gui/widgets/tcPrefManager.h"

#include <QBrush>

namespace {

// The order has to match teColumn, because headerData indexes this array by section. An extra text
// would not compile, but a missing one leaves a null pointer and so a blank heading.
const char* const kTrellStatusHeaders[tcTrellStatusModel::kColumnCount] = {
    "Status",     "Id",           "Name",        "Type",      "IP Address",
    "SW Version", "Current Time", "Temperature", "CPU Usage", "Uptime"};

constexpr uint32_t kSecondsPerYear = 31536000;
constexpr uint32_t kSecondsPerDay = 86400;

} // namespace

tcTrellStatusRow tcTrellStatusRow::FromSquare(const tcSquare& unit, tcMeterMgr* meters)
{
    const tcSquareState& state = unit.State();
    tcTrellStatusRow row;
    row.connected = unit.ConnectionState() == 1;
    row.id = unit.TrellId();
    row.name = unit.GetName();
    row.type = trell_model_name(int(unit.TrellInfo().unitType));
    row.ipText = state.addressText;
    row.ip = NetInfoHostAddress(state.netInfo.ipAddress);
    row.version = QString::fromStdString(state.swVersionText);
    // Without a manager the defaults stay: an empty time and zeros, which the text functions turn
    // into blank cells. The uptime comes from the unit's state and is filled either way.
    if (meters != nullptr) {
        row.time = meters->GetSquareDateTime(row.id).toQString();
        row.temperature = meters->GetSquareTemperature(row.id);
        row.cpu = meters->GetSquareCpuLoad(row.id);
    }
    row.uptime = state.uptime;
    return row;
}

QString TrellTemperatureText(uint16_t tenths)
{
    return tenths != 0 ? QString::asprintf("%0.1f deg C", tenths / 10.0) : QString();
}

QString TrellCpuText(uint16_t tenths)
{
    return tenths != 0 ? QString::asprintf("%0.1f%%", tenths / 10.0) : QString();
}

QString TrellUptimeText(uint32_t seconds)
{
    if (seconds == 0)
        return QString();
    const uint32_t years = seconds / kSecondsPerYear;
    const uint32_t days = (seconds % kSecondsPerYear) / kSecondsPerDay;
    // For 31719845 seconds: 1 year leaves 183845, 2 days leave 11045, and that prints as "1 year,
    // 2 days, 03:04:05".
    const uint32_t rest = seconds % kSecondsPerYear % kSecondsPerDay;
    QString yearPart;
    if (years == 1)
        yearPart = QStringLiteral("%1 year, ").arg(years);
    else if (years >= 2)
        yearPart = QStringLiteral("%1 years, ").arg(years);
    // Zero days are left out only when there are no years, so exactly one year reads "1 year, 0
    // days, 00:00:00".
    QString dayPart;
    if (days == 1)
        dayPart = QStringLiteral("%1 day, ").arg(days);
    else if (days >= 2 || years != 0)
        dayPart = QStringLiteral("%1 days, ").arg(days);
    return yearPart + dayPart +
           QString::asprintf("%02u:%02u:%02u", rest / 3600, (rest % 3600) / 60, rest % 60);
}

tcTrellStatusModel::tcTrellStatusModel(const tcPrefManager* prefs, QObject* parent)
    : QAbstractTableModel(parent), m_prefs(prefs)
{}

void tcTrellStatusModel::AppendRow(const tcTrellStatusRow& row)
{
    // Both ends are the new row's index, taken before the append. The list may change only between
    // the begin and end calls, or attached views lose track of the rows.
    beginInsertRows({}, m_rows.size(), m_rows.size());
    m_rows.append(row);
    endInsertRows();
}

void tcTrellStatusModel::Clear()
{
    // An empty list would give the range 0 to -1, which beginRemoveRows does not accept.
    if (m_rows.isEmpty())
        return;
    beginRemoveRows({}, 0, m_rows.size() - 1);
    m_rows.clear();
    endRemoveRows();
}

int tcTrellStatusModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : m_rows.size();
}

int tcTrellStatusModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant tcTrellStatusModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const tcTrellStatusRow& row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case kColStatus:
            return row.connected;
        case kColId:
            return row.id;
        case kColName:
            return row.name;
        case kColType:
            return row.type;
        case kColIpAddress:
            return row.ipText;
        case kColSwVersion:
            return row.version;
        case kColTime:
            return row.time;
        case kColTemperature:
            return TrellTemperatureText(row.temperature);
        case kColCpu:
            return TrellCpuText(row.cpu);
        case kColUptime:
            return TrellUptimeText(row.uptime);
        default:
            return {};
        }
    // This role and the ones below ignore the column, so every cell of a row gives the same
    // answer.
    case Qt::ForegroundRole:
        return TrellForeground(m_prefs, row.id);
    case kRoleIp:
        return uint(row.ip);
    case kRoleId:
        return row.id;
    case kRoleTemperature:
        // Raw tenths compare as numbers: 95 comes before 100, while the texts "9.5 deg C" and
        // "10.0 deg C" would order the other way round.
        return uint(row.temperature);
    case kRoleCpu:
        return uint(row.cpu);
    case kRoleUptime:
        return uint(row.uptime);
    default:
        return {};
    }
}

QVariant tcTrellStatusModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // The section goes out unchanged, so row headings count from 0.
    if (orientation == Qt::Vertical)
        return section;
    if (section < 0 || section >= kColumnCount)
        return {};
    return QString::fromLatin1(kTrellStatusHeaders[section]);
}

/*
 * Keeps the log lines in a deque and serves them to Qt views. Cell values are worked out from the
 * stored entry at each query, with the colour looked up by the entry's unit id. Every change to
 * the deque sits between Qt's begin and end calls, which attached views and proxies need to keep
 * their rows in step.
 */
#include "gui/monitoring/tcLogModel.h"

#include "gui/widgets/TrellForeground.h"
#include "gui/widgets/tcPrefManager.h"

#include <QBrush>

tcLogModel::tcLogModel(const tcPrefManager* prefs, QObject* parent)
    : QAbstractTableModel(parent), m_prefs(prefs)
{}

int tcLogModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

int tcLogModel::columnCount(const QModelIndex& parent) const
{
    static_cast<void>(parent);
    return kColumnCount;
}

QString tcLogModel::DisplayText(const tcLogEntry& entry, int column)
{
    switch (column) {
    case kColNum:
        return QString::number(entry.number);
    case kColTime:
        return entry.time;
    case kColFrom:
        return tcLogEntry::WhoText(entry.who);
    case kColId:
        return entry.trid != 0 ? QString::number(entry.trid) : QString();
    case kColName:
        return entry.name;
    case kColMessage:
        return entry.text;
    default:
        return QString();
    }
}

QVariant tcLogModel::data(const QModelIndex& index, int role) const
{
    // This also refuses an index of another model or one past the end, so Entry() can go without a
    // check.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    const tcLogEntry& entry = Entry(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return DisplayText(entry, index.column());
    case Qt::ForegroundRole:
        return TrellForeground(m_prefs, entry.trid);
    case kRoleWho:
        return index.column() == kColFrom ? QVariant(entry.who) : QVariant();
    case kRoleTrid:
        return index.column() == kColId ? QVariant(entry.trid) : QVariant();
    default:
        return QVariant();
    }
}

QVariant tcLogModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Vertical)
        return QString::number(section);
    static const char* const kHeaders[kColumnCount] = {"Num", "Date/Time", "From",
                                                       "Id",  "Name",      "Message"};
    return section >= 0 && section < kColumnCount ? QString::fromLatin1(kHeaders[section])
                                                  : QVariant();
}

bool tcLogModel::removeRows(int row, int count, const QModelIndex& parent)
{
    // The sum is taken in 64 bits so that a huge count cannot overflow and slip through. With 10
    // lines, row 8 and count 3 give 11 and are refused.
    if (parent.isValid() || count <= 0 || row < 0 || qint64(row) + count > rowCount())
        return false;
    // Qt expects the last row inclusive: row 0 with count 3 announces rows 0 to 2.
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    const auto first = m_entries.begin() + row;
    // Dropping the oldest lines from the front of a deque does not require shifting the ones that
    // stay.
    m_entries.erase(first, first + count);
    endRemoveRows();
    return true;
}

void tcLogModel::AppendBatch(std::vector<tcLogEntry>&& entries)
{
    // An empty batch would announce a last row before the first, which beginInsertRows() does not
    // allow.
    if (entries.empty())
        return;
    const int first = rowCount();
    // Three entries added to 10 lines are announced as rows 10 to 12.
    beginInsertRows(QModelIndex(), first, first + int(entries.size()) - 1);
    for (tcLogEntry& entry : entries)
        m_entries.push_back(std::move(entry));
    endInsertRows();
    // The entries were moved from, so the caller gets back an empty vector instead of hollow
    // lines.
    entries.clear();
}

/*
 * Decides which source rows the table shows and in what order. SetSelection stores the map of
 * columns to accepted texts, and filterAcceptsRow reads it for a row when the filter is next run,
 * so storing a map does not by itself refilter the view. Sorting compares address columns by the
 * raw number behind the text and leaves other columns to Qt.
 */
#include "gui/discovery/widgets/tcLocatorSortFilterProxyModel.h"

#include "gui/discovery/widgets/tcModelLocator.h"

namespace {

// The raw-value role of an address column, or -1.
int AddressRole(int column)
{
    switch (column) {
    case tcModelLocator::kColIpAddr:
        return tcModelLocator::kRoleIpAddr;
    case tcModelLocator::kColNetmask:
        return tcModelLocator::kRoleNetmask;
    case tcModelLocator::kColGateway:
        return tcModelLocator::kRoleGateway;
    case tcModelLocator::kColServerIp:
        return tcModelLocator::kRoleServerIp;
    default:
        return -1;
    }
}

} // namespace

tcLocatorSortFilterProxyModel::tcLocatorSortFilterProxyModel(QObject* parent)
    : QSortFilterProxyModel(parent)
{
    setDynamicSortFilter(true);
}

void tcLocatorSortFilterProxyModel::SetSelection(const QMap<int, QStringList>& selection)
{
    m_selection = selection;
}

QMap<int, QStringList> tcLocatorSortFilterProxyModel::GetSelection() const
{
    return m_selection;
}

bool tcLocatorSortFilterProxyModel::filterAcceptsRow(int sourceRow,
                                                     const QModelIndex& sourceParent) const
{
    for (auto it = m_selection.constBegin(); it != m_selection.constEnd(); ++it) {
        const QString text =
            sourceModel()->index(sourceRow, it.key(), sourceParent).data().toString();
        // The match is exact and case-sensitive. A column listed with no texts rejects every row,
        // unlike a column that is not in the map.
        if (!it.value().contains(text))
            return false;
    }
    return true;
}

bool tcLocatorSortFilterProxyModel::lessThan(const QModelIndex& left,
                                             const QModelIndex& right) const
{
    const int role = AddressRole(left.column());
    if (role >= 0 && left.column() == right.column())
        return left.data(role).toUInt() < right.data(role).toUInt();
    return QSortFilterProxyModel::lessThan(left, right);
}

/*
 * Orders the rows of a device table, fetching the numeric role from both cells for the address
 * column and leaving other columns to Qt.
 */
#include "gui/monitoring/tcDeviceSortProxy.h"

#include "gui/monitoring/tcDeviceModelBase.h"

tcDeviceSortProxy::tcDeviceSortProxy(int addressColumn, QObject* parent)
    : QSortFilterProxyModel(parent), m_addressColumn(addressColumn)
{
    setDynamicSortFilter(true);
}

bool tcDeviceSortProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    if (left.column() != m_addressColumn || right.column() != m_addressColumn)
        return QSortFilterProxyModel::lessThan(left, right);
    // A row without an address yields an empty variant, which toUInt() turns into 0, so it sorts
    // lowest.
    return left.data(tcDeviceModelBase::kRoleAddress).toUInt() <
           right.data(tcDeviceModelBase::kRoleAddress).toUInt();
}

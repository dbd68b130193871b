/*
 * Orders table rows by a numeric key where a column has one registered, and by Qt's default
 * comparison elsewhere.
 */
#include "gui/monitoring/tcSysViewSortProxy.h"

bool SysViewUnsignedLess(const QModelIndex& left, const QModelIndex& right, int role)
{
    return left.data(role).toUInt() < right.data(role).toUInt();
}

tcSysViewSortProxy::tcSysViewSortProxy(QObject* parent) : QSortFilterProxyModel(parent)
{
    setDynamicSortFilter(true);
}

bool tcSysViewSortProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const auto key = m_keys.find(left.column());
    if (key == m_keys.end() || right.column() != left.column())
        return QSortFilterProxyModel::lessThan(left, right);
    if (key->second.isSigned)
        return left.data(key->second.role).toInt() < right.data(key->second.role).toInt();
    return SysViewUnsignedLess(left, right, key->second.role);
}

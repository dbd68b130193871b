/*
 * Orders wire rows by the numbers behind the cells, since as text "10" would come before "9", and
 * leaves other columns to the base class.
 */
#include "gui/widgets/tcWireSortFilterProxyModel.h"

#include "gui/widgets/tcModelWireInfo.h"

bool tcWireSortFilterProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    if (left.column() == right.column()) {
        switch (left.column()) {
        case tcModelWireInfo::kColSigId:
            return left.data(tcModelWireInfo::kRoleSigId).toUInt() <
                   right.data(tcModelWireInfo::kRoleSigId).toUInt();
        case tcModelWireInfo::kColCard:
        case tcModelWireInfo::kColCircuit:
            // Card and circuit share one key, so sorting by either gives the same order.
            return left.data(tcModelWireInfo::kRoleWire).toUInt() <
                   right.data(tcModelWireInfo::kRoleWire).toUInt();
        default:
            break;
        }
    }
    return QSortFilterProxyModel::lessThan(left, right);
}

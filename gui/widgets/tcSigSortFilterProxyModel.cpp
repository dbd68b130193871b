/*
 * Orders the signal table by comparing ids and circuits as unsigned numbers read through the
 * model's roles, and leaves the other columns to Qt's own comparison.
 */
#include "gui/widgets/tcSigSortFilterProxyModel.h"

#include "gui/widgets/tcSigModel.h"

tcSigSortFilterProxyModel::tcSigSortFilterProxyModel(QObject* parent)
    : tcSigIdFilterProxyModel(tcSigModel::kColId, parent)
{
    static_assert(int(tcSigModel::kRoleSigId) == int(Qt::UserRole),
                  "the filter reads the id at UserRole");
}

bool tcSigSortFilterProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    if (left.column() == right.column()) {
        switch (left.column()) {
        case tcSigModel::kColId:
            return left.data(tcSigModel::kRoleSigId).toUInt() <
                   right.data(tcSigModel::kRoleSigId).toUInt();
        case tcSigModel::kColCircuits:
            // Only the low 16 bits are compared, so a circuit value of 0x10002 would sort as 2,
            // just after 1.
            return static_cast<uint16_t>(left.data(tcSigModel::kRoleCircuit).toUInt()) <
                   static_cast<uint16_t>(right.data(tcSigModel::kRoleCircuit).toUInt());
        default:
            break;
        }
    }
    return QSortFilterProxyModel::lessThan(left, right);
}

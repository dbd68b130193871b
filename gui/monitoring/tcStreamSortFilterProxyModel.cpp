#include "gui/monitoring/tcStreamSortFilterProxyModel.h"

#include "gui/widgets/tcStreamModel.h"

tcStreamSortFilterProxyModel::tcStreamSortFilterProxyModel(QObject* parent)
    : tcSigIdFilterProxyModel(tcStreamModel::kColSigId, parent)
{
    static_assert(int(tcStreamModel::kRoleSigId) == int(Qt::UserRole),
                  "the filter reads the id at UserRole");
}

bool tcStreamSortFilterProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    if (left.column() == right.column()) {
        switch (left.column()) {
        case tcStreamModel::kColSigId:
            return left.data(tcStreamModel::kRoleSigId).toUInt() <
                   right.data(tcStreamModel::kRoleSigId).toUInt();
        case tcStreamModel::kColMulticast:
            return left.data(tcStreamModel::kRoleMulticast).toUInt() <
                   right.data(tcStreamModel::kRoleMulticast).toUInt();
        default:
            break;
        }
    }
    return QSortFilterProxyModel::lessThan(left, right);
}

/*
 * Orders the stream tables, comparing signal ids and multicast addresses as unsigned numbers read
 * through the model's own roles. Other columns fall through to Qt's comparison.
 */
#include "gui/monitoring/tcStreamSortFilterProxyModel.h"

#include "gui/monitoring/tcSysViewSortProxy.h"
#include "gui/widgets/tcStreamModel.h"

tcStreamSortFilterProxyModel::tcStreamSortFilterProxyModel(QObject* parent)
    : tcSigIdFilterProxyModel(tcStreamModel::kColSigId, parent)
{
    // The base filter and this sort read the id through the same role, so renumbering the model's
    // roles must stop the build.
    static_assert(int(tcStreamModel::kRoleSigId) == int(Qt::UserRole),
                  "the filter reads the id at UserRole");
}

bool tcStreamSortFilterProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    if (left.column() == right.column()) {
        switch (left.column()) {
        case tcStreamModel::kColSigId:
            return SysViewUnsignedLess(left, right, tcStreamModel::kRoleSigId);
        case tcStreamModel::kColMulticast:
            return SysViewUnsignedLess(left, right, tcStreamModel::kRoleMulticast);
        default:
            break;
        }
    }
    return QSortFilterProxyModel::lessThan(left, right);
}

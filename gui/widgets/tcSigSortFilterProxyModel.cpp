#include "gui/widgets/tcSigSortFilterProxyModel.h"

#include "common/core/SignalId.h"
#include "gui/widgets/tcSigModel.h"

namespace {

constexpr int kEverySet = -1;

} // namespace

tcSigSortFilterProxyModel::tcSigSortFilterProxyModel(QObject* parent)
    : QSortFilterProxyModel(parent)
{}

void tcSigSortFilterProxyModel::SetExcludedUnits(const QList<int>& units)
{
    m_excludedUnits = units;
    invalidateFilter();
}

void tcSigSortFilterProxyModel::SetGroupFilter(bool on)
{
    m_groupFilter = on;
    invalidateFilter();
}

void tcSigSortFilterProxyModel::SetExcludedGroups(const QMap<int, QList<int>>& groups)
{
    m_excludedGroups = groups;
    invalidateFilter();
}

bool tcSigSortFilterProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    if (left.column() == right.column()) {
        switch (left.column()) {
        case tcSigModel::kColId:
            return left.data(tcSigModel::kRoleSigId).toUInt() <
                   right.data(tcSigModel::kRoleSigId).toUInt();
        case tcSigModel::kColCircuits:
            return static_cast<uint16_t>(left.data(tcSigModel::kRoleCircuit).toUInt()) <
                   static_cast<uint16_t>(right.data(tcSigModel::kRoleCircuit).toUInt());
        default:
            break;
        }
    }
    return QSortFilterProxyModel::lessThan(left, right);
}

bool tcSigSortFilterProxyModel::filterAcceptsRow(int sourceRow,
                                                 const QModelIndex& sourceParent) const
{
    const QAbstractItemModel* model = sourceModel();
    const uint32_t id = model->index(sourceRow, tcSigModel::kColId, sourceParent)
                            .data(tcSigModel::kRoleSigId)
                            .toUInt();
    if (m_excludedUnits.contains(static_cast<int>(SigIdUnit(id))))
        return false;
    if (!m_groupFilter)
        return true;
    const int deviceType = model->index(sourceRow, tcSigModel::kColGroup, sourceParent)
                               .data(tcSigModel::kRoleDeviceType)
                               .toInt();
    const auto excluded = m_excludedGroups.constFind(deviceType);
    if (excluded == m_excludedGroups.constEnd())
        return true;
    if (excluded->contains(kEverySet))
        return false;
    const int set = model->index(sourceRow, tcSigModel::kColSubgroup, sourceParent)
                        .data(tcSigModel::kRoleSet)
                        .toInt();
    return !excluded->contains(set);
}

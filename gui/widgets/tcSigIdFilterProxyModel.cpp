/*
 * Tests each source row by the unit, device type and set contained in its signal id.
 * filterAcceptsRow fetches the id and AcceptsSigId decides; a setter replaces its part of the
 * filter and then invalidates it, so the rows are tested again.
 */
#include "gui/widgets/tcSigIdFilterProxyModel.h"

#include "common/core/SignalId.h"

namespace {

constexpr int kSigIdFilterWholeType = -1;

} // namespace

tcSigIdFilterProxyModel::tcSigIdFilterProxyModel(int idColumn, QObject* parent)
    : QSortFilterProxyModel(parent), m_idColumn(idColumn)
{}

void tcSigIdFilterProxyModel::SetExcludedUnits(const QList<int>& units)
{
    m_excludedUnits = QSet<int>(units.begin(), units.end());
    invalidateFilter();
}

void tcSigIdFilterProxyModel::SetGroupFilter(bool on)
{
    m_groupFilter = on;
    invalidateFilter();
}

void tcSigIdFilterProxyModel::SetExcludedGroups(const QMap<int, QList<int>>& groups)
{
    m_excludedGroups = groups;
    invalidateFilter();
}

bool tcSigIdFilterProxyModel::AcceptsSigId(uint32_t id) const
{
    if (m_excludedUnits.contains(static_cast<int>(SigIdUnit(id))))
        return false;
    if (!m_groupFilter)
        return true;
    // Types without an entry pass. With {2, 5} stored, set 2 is hidden and set 3 passes.
    const auto excluded = m_excludedGroups.constFind(static_cast<int>(SigIdDeviceType(id)));
    if (excluded == m_excludedGroups.constEnd())
        return true;
    return !excluded->contains(kSigIdFilterWholeType) &&
           !excluded->contains(static_cast<int>(SigIdSet(id)));
}

bool tcSigIdFilterProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const QModelIndex cell = sourceModel()->index(sourceRow, m_idColumn, sourceParent);
    // A cell without data in this role is tested as id 0.
    return AcceptsSigId(cell.data(Qt::UserRole).toUInt());
}

/*
 * Tests each log line against a list of excluded units and a list of shown sources, reading both
 * ids through the source model's own roles.
 */
#include "gui/monitoring/tcTridSortFilterProxyModel.h"

#include "gui/monitoring/tcLogModel.h"

void tcTridSortFilterProxyModel::SetFilters(const QList<int>& excludedTrids,
                                            const QList<int>& shownWhos)
{
    m_excludedTrids = excludedTrids;
    m_shownWhos = shownWhos;
    // Makes the proxy test the rows again, so both lists must be in place first.
    invalidateFilter();
}

bool tcTridSortFilterProxyModel::filterAcceptsRow(int sourceRow,
                                                  const QModelIndex& sourceParent) const
{
    if (m_excludedTrids.isEmpty() && m_shownWhos.isEmpty())
        return true;
    const QAbstractItemModel* model = sourceModel();
    const int trid = model->index(sourceRow, tcLogModel::kColId, sourceParent)
                         .data(tcLogModel::kRoleTrid)
                         .toInt();
    if (trid != 0 && m_excludedTrids.contains(trid))
        return false;
    const int who = model->index(sourceRow, tcLogModel::kColFrom, sourceParent)
                        .data(tcLogModel::kRoleWho)
                        .toInt();
    // An empty source list accepts nothing here: once a unit is excluded, a line needs a listed
    // source to pass.
    return m_shownWhos.contains(who);
}

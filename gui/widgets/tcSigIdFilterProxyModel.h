#pragma once

#include <QList>
#include <QMap>
#include <QSet>
#include <QSortFilterProxyModel>

#include <cstdint>

// The unit and group filter of the System View's signal and stream tables, shared by the proxies
// of every model whose rows each belong to one signal. A row is hidden when its signal's unit is
// excluded, or, while the group filter is on, when its device type is excluded whole (a set list
// holding -1) or its set is among those excluded for its type. The row's signal id is read from
// the source model's Qt::UserRole in the id column the subclass names. Each setter filters again.
class tcSigIdFilterProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    // Unit ids (signal id >> 22) whose rows are hidden.
    void SetExcludedUnits(const QList<int>& units);
    void SetGroupFilter(bool on);
    // Device type to its hidden sets; a list holding -1 hides every set of the type.
    void SetExcludedGroups(const QMap<int, QList<int>>& groups);

    bool GroupFilter() const { return m_groupFilter; }
    // Whether a row of the signal passes the filters as they stand.
    [[nodiscard]] bool AcceptsSigId(uint32_t id) const;

protected:
    tcSigIdFilterProxyModel(int idColumn, QObject* parent);

    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    int m_idColumn;
    // A set: every row of a large system is looked up in it at each filtering.
    QSet<int> m_excludedUnits;
    bool m_groupFilter = false;
    QMap<int, QList<int>> m_excludedGroups;
};

#pragma once

#include <QList>
#include <QMap>
#include <QSortFilterProxyModel>

// Sits between a tcSigModel and its view: sorts ids and circuits as numbers, everything else as
// the model's texts, and hides the signals of chosen units and, while the group filter is on, of
// chosen device types and sets. Each setter filters again.
class tcSigSortFilterProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit tcSigSortFilterProxyModel(QObject* parent = nullptr);

    // Unit ids (signal id >> 22) whose signals are hidden.
    void SetExcludedUnits(const QList<int>& units);
    void SetGroupFilter(bool on);
    // Device type to its hidden sets; a list holding -1 hides every set of the type.
    void SetExcludedGroups(const QMap<int, QList<int>>& groups);

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    QList<int> m_excludedUnits;
    bool m_groupFilter = false;
    QMap<int, QList<int>> m_excludedGroups;
};

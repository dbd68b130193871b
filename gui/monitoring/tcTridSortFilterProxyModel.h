#pragma once

#include <QList>
#include <QSortFilterProxyModel>

// Filters the log model's lines by unit and source; it never sorts. With both lists empty every
// line passes; otherwise a line of an excluded unit is dropped and the others pass when their
// source is shown. Lines of no unit (id 0) are dropped only by their source.
class tcTridSortFilterProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    // Replaces both lists and filters again.
    void SetFilters(const QList<int>& excludedTrids, const QList<int>& shownWhos);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    QList<int> m_excludedTrids;
    QList<int> m_shownWhos;
};

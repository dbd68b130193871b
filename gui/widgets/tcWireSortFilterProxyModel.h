#pragma once

#include <QSortFilterProxyModel>

// Sits between a tcModelWireInfo and its view: card and circuit sort by card, then circuit, and
// the signal id sorts as a number, a free wire counting as 0xFFFF; every other column sorts by its
// text. Filters nothing.
class tcWireSortFilterProxyModel : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
};

#pragma once

#include "gui/monitoring/tcDeviceModelBase.h"

#include <cstdint>
#include <utility>
#include <vector>

// The rows of a device table: copies of what the units reported, each with the id of the unit
// that reported it, in arrival order. A row is found by its key within its host unit, with a
// linear scan (the tables hold at most some hundreds of rows): at most one row per (unit, key).
//
// `Row` is a plain record with `int trellId` and `Key()`, whose result compares with ==. The
// concrete model gives the cells and the row's address (tcDeviceModelBase).
template <class Row>
class tcDeviceTableModel : public tcDeviceModelBase
{
public:
    using Key = decltype(std::declval<const Row&>().Key());

    using tcDeviceModelBase::tcDeviceModelBase;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }

    // False, and nothing changes, for a count of 0 or less, a negative first row or a range that
    // passes the end.
    bool removeRows(int first, int count, const QModelIndex& parent = QModelIndex()) override
    {
        if (parent.isValid() || count <= 0 || first < 0 ||
            int64_t(first) + count > int64_t(m_rows.size()))
            return false;
        beginRemoveRows({}, first, first + count - 1);
        m_rows.erase(m_rows.begin() + first, m_rows.begin() + first + count);
        endRemoveRows();
        return true;
    }

    const std::vector<Row>& Rows() const { return m_rows; }
    const Row& At(int row) const { return m_rows[size_t(row)]; }

    // The first row of the unit with that key; -1 when there is none.
    int Find(int trellId, const Key& key) const
    {
        return FindIf([&](const Row& row) { return row.trellId == trellId && row.Key() == key; });
    }

    // The first row that `match` accepts; -1 when there is none.
    template <class Match>
    int FindIf(Match match) const
    {
        for (size_t i = 0; i < m_rows.size(); ++i) {
            if (match(m_rows[i]))
                return int(i);
        }
        return -1;
    }

    // Overwrites the row with the same unit and key in place, or appends `row`; its index.
    int Update(const Row& row)
    {
        const int found = Find(row.trellId, row.Key());
        if (found >= 0) {
            Replace(found, row);
            return found;
        }
        const int last = int(m_rows.size());
        beginInsertRows({}, last, last);
        m_rows.push_back(row);
        endInsertRows();
        return last;
    }

    // Overwrites row `index`, which must exist, and announces it.
    void Replace(int index, const Row& row)
    {
        m_rows[size_t(index)] = row;
        RowChanged(index);
    }

    // Removes the unit's row with that key; false when there is none.
    bool Remove(int trellId, const Key& key)
    {
        const int found = Find(trellId, key);
        return found >= 0 && removeRows(found, 1);
    }

    // Removes every row that `match` accepts; how many went.
    template <class Match>
    int RemoveIf(Match match)
    {
        int removed = 0;
        for (int found = FindIf(match); found >= 0; found = FindIf(match)) {
            removeRows(found, 1);
            ++removed;
        }
        return removed;
    }

protected:
    int HostTrellAt(int row) const override { return m_rows[size_t(row)].trellId; }

private:
    std::vector<Row> m_rows;
};

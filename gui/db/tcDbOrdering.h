#pragma once

#include "gui/db/tcDbColumn.h"

#include <QString>

#include <utility>
#include <vector>

enum class teDbOrder {
    Ascending,
    Descending
};

// The order in which a list query returns its rows: columns of teDbColumn only, each ascending or
// descending, so an ordering never carries text of its caller into a statement.
class tcDbOrdering
{
public:
    // No ordering: the table's own order.
    tcDbOrdering() = default;
    explicit tcDbOrdering(teDbColumn column, teDbOrder order = teDbOrder::Ascending);

    // Orders the rows that are equal so far by `column`.
    tcDbOrdering Then(teDbColumn column, teDbOrder order = teDbOrder::Ascending) const;

    bool IsEmpty() const { return m_keys.empty(); }
    // What follows ORDER BY, as "[SquareId],[Name] DESC"; empty for no ordering.
    QString Text() const;

private:
    std::vector<std::pair<teDbColumn, teDbOrder>> m_keys;
};

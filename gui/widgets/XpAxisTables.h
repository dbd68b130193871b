#pragma once

#include "gui/db/tcDbOrdering.h"

#include <QString>

#include <vector>

// A row of the crosspoint sort-order table: the id that settings and menus use, the menu text and
// the columns the axis is ordered by.
struct tcXpOrderRow
{
    int id;
    const char* label;
    std::vector<teDbColumn> columns;
};

// A row of the grid label table: the GridLabel value, the menu text and the parts of the label.
struct tcXpLabelRow
{
    int id;
    const char* label;
    bool showId;
    bool showLocation;
    bool showWidth;
};

// The order that a new axis and an unusable order index get: by signal id.
constexpr int kXpDefaultOrder = 6;

// Rows 0 to 6, each at the index of its id.
const std::vector<tcXpOrderRow>& XpOrderTable();
// In menu order (0, 1, 3, 2).
const std::vector<tcXpLabelRow>& XpLabelTable();

// The ordering of an order id; an id outside the table (settings of another version, a damaged
// store) orders by signal id rather than reading past the table.
tcDbOrdering XpOrdering(int order);
// The label row of a GridLabel value; a value outside the table shows the name only, as the label
// builder does.
const tcXpLabelRow& XpLabelRow(int gridLabel);

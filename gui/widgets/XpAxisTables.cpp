/*
 * Holds the sort-order and label tables of the crosspoint axes and turns a stored id into an
 * ordering or a label row. The tables are built at first use and live until the program ends, so
 * references to their rows stay valid.
 */
#include "gui/widgets/XpAxisTables.h"

const std::vector<tcXpOrderRow>& XpOrderTable()
{
    using C = teDbColumn;
    // XpOrdering uses the id as the index, so a new row goes at the end with the next id.
    static const std::vector<tcXpOrderRow> table = {
        {0, "Trell Id - Name", {C::SquareId, C::Name}},
        {1, "Trell Id - Pin", {C::SquareId, C::Aud1Circuit, C::Aud2Circuit, C::Name}},
        {2, "Trell Id - Location", {C::SquareId, C::Location, C::Name}},
        {3, "Name - Trell Id", {C::Name, C::SquareId}},
        {4, "Name - Location", {C::Name, C::Location, C::SigId}},
        {5, "Location - Trell Id", {C::Location, C::SquareId, C::Name}},
        {6, "Signal Id", {C::SigId}},
    };
    return table;
}

const std::vector<tcXpLabelRow>& XpLabelTable()
{
    static const std::vector<tcXpLabelRow> table = {
        {0, "Name", false, false, false},
        {1, "Name - Location", false, true, false},
        {3, "Name - Width", false, false, true},
        {2, "Signal Id - Name", true, false, false},
    };
    return table;
}

tcDbOrdering XpOrdering(int order)
{
    const std::vector<tcXpOrderRow>& table = XpOrderTable();
    const tcXpOrderRow& row =
        order >= 0 && order < int(table.size()) ? table[size_t(order)] : table[kXpDefaultOrder];
    // The first column leads and each further one breaks ties: order 4 gives Name, then Location,
    // then SigId. Every row therefore needs at least one column.
    tcDbOrdering ordering(row.columns.front());
    for (size_t i = 1; i < row.columns.size(); ++i)
        ordering = ordering.Then(row.columns[i]);
    return ordering;
}

const tcXpLabelRow& XpLabelRow(int gridLabel)
{
    // Searched by id, as the rows stand in menu order: label 2 is at index 3.
    for (const tcXpLabelRow& row : XpLabelTable()) {
        if (row.id == gridLabel)
            return row;
    }
    return XpLabelTable().front();
}

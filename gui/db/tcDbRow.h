#pragma once

#include "gui/db/tcDbColumn.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <array>
#include <utility>
#include <vector>

// Where the columns of one statement's rows sit, found by name once for all of its rows: finding
// a name in every row costs more than reading the value.
class tcDbColumns
{
public:
    // `layout` names the columns, as QSqlQuery::record gives them once the statement ran.
    explicit tcDbColumns(const QSqlRecord& layout);

    // -1 when the rows lack the column.
    int Position(teDbColumn column) const { return m_signalColumns[static_cast<size_t>(column)]; }
    // A column of the other tables (Streams, LIOs). The name is a literal of this code, which
    // lives as long as the program, so its position is remembered under its address.
    int Position(const char* column) const;

private:
    QSqlRecord m_layout;
    std::array<int, kDbColumnCount> m_signalColumns{};
    // Few names per statement: a short list searched by address beats hashing them.
    mutable std::vector<std::pair<const char*, int>> m_otherColumns;
};

// One row read through the positions of its statement's columns. Values come back as the writers
// stored them: numbers as written (a NULL, or a column the row lacks, reads as 0), cut to the
// width of the field they go into.
class tcDbRow
{
public:
    // The row `query` is on.
    tcDbRow(const QSqlQuery& query, const tcDbColumns& columns);
    // A row taken out of its statement.
    tcDbRow(const QSqlRecord& record, const tcDbColumns& columns);

    template <class tColumn>
    bool Has(tColumn column) const
    {
        return m_columns.Position(column) >= 0;
    }
    // Invalid when the row lacks the column.
    template <class tColumn>
    QVariant Value(tColumn column) const
    {
        return At(m_columns.Position(column));
    }
    template <class tValue, class tColumn>
    tValue Number(tColumn column) const
    {
        return static_cast<tValue>(Value(column).toLongLong());
    }
    template <class tColumn>
    bool Flag(tColumn column) const
    {
        return Value(column).toLongLong() != 0;
    }

private:
    QVariant At(int position) const;

    const QSqlQuery* m_query = nullptr;
    const QSqlRecord* m_record = nullptr;
    const tcDbColumns& m_columns;
};

#pragma once

#include "gui/db/tcDbColumn.h"

#include <QByteArray>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>

#include <array>
#include <string>
#include <utility>
#include <vector>

// Where the columns of one statement's rows sit, found by name once for all of its rows: finding
// a name in every row costs more than reading the value. Names match without regard to case, as
// QSqlRecord matches them.
class tcDbColumns
{
public:
    // `layout` names the columns, as QSqlQuery::record gives them once the statement ran.
    explicit tcDbColumns(const QSqlRecord& layout);
    // The names of the columns in order.
    explicit tcDbColumns(QStringList names);

    // -1 when the rows lack the column.
    int Position(teDbColumn column) const { return m_signalColumns[static_cast<size_t>(column)]; }
    // A column of the other tables (Streams, LIOs). The name is a literal of this code, which
    // lives as long as the program, so its position is remembered under its address.
    int Position(const char* column) const;

private:
    int Find(QLatin1String name) const;

    QStringList m_names;
    std::array<int, kDbColumnCount> m_signalColumns{};
    // Few names per statement: a short list searched by address beats hashing them.
    mutable std::vector<std::pair<const char*, int>> m_otherColumns;
    mutable size_t m_nextOther = 0;
};

// The values of the row that a statement is on, by column position, each as the QSQLITE driver
// gives it: an integer as qlonglong, a real as double, a text as QString, a blob as QByteArray and
// a NULL as a null QString. A reader that reaches the values another way overrides the typed
// reads to skip the QVariant, giving what the driver's value would give.
class tcDbRowValues
{
public:
    virtual QVariant Value(int position) const = 0;
    // Value(position).toLongLong().
    virtual qlonglong Number(int position) const;
    // Value(position).toString() in UTF-8.
    virtual std::string Text(int position) const;
    // Value(position).toByteArray().
    virtual QByteArray Bytes(int position) const;

protected:
    ~tcDbRowValues() = default;
};

// One row read through the positions of its statement's columns: the one accessor that turns
// columns into fields, whichever way the row was read. Values come back as the writers stored
// them: numbers as written (a NULL, or a column the row lacks, reads as 0), cut to the width of
// the field they go into. It refers to its row and columns, which outlive it.
class tcDbRow
{
public:
    // The row `query` is on.
    tcDbRow(const QSqlQuery& query, const tcDbColumns& columns);
    // A row taken out of its statement.
    tcDbRow(const QSqlRecord& record, const tcDbColumns& columns);
    // The row a statement read without QSqlQuery is on.
    tcDbRow(const tcDbRowValues& values, const tcDbColumns& columns);
    tcDbRow(const tcDbRow&) = delete;
    tcDbRow& operator=(const tcDbRow&) = delete;

    template <class tColumn>
    bool Has(tColumn column) const
    {
        return m_columns.Position(column) >= 0;
    }
    // Invalid when the row lacks the column.
    template <class tColumn>
    QVariant Value(tColumn column) const
    {
        const int position = m_columns.Position(column);
        return position < 0 ? QVariant() : m_values.Value(position);
    }
    template <class tValue, class tColumn>
    tValue Number(tColumn column) const
    {
        const int position = m_columns.Position(column);
        return static_cast<tValue>(position < 0 ? 0 : m_values.Number(position));
    }
    template <class tColumn>
    bool Flag(tColumn column) const
    {
        return Number<qlonglong>(column) != 0;
    }
    // Empty when the row lacks the column.
    template <class tColumn>
    std::string Text(tColumn column) const
    {
        const int position = m_columns.Position(column);
        return position < 0 ? std::string() : m_values.Text(position);
    }
    template <class tColumn>
    QByteArray Bytes(tColumn column) const
    {
        const int position = m_columns.Position(column);
        return position < 0 ? QByteArray() : m_values.Bytes(position);
    }

private:
    // The values of a QSqlQuery's row or of a QSqlRecord.
    class tcQtValues final : public tcDbRowValues
    {
    public:
        tcQtValues(const QSqlQuery* query, const QSqlRecord* record)
            : m_query(query), m_record(record)
        {}
        QVariant Value(int position) const override;

    private:
        const QSqlQuery* m_query;
        const QSqlRecord* m_record;
    };

    tcQtValues m_qtValues;
    const tcDbRowValues& m_values;
    const tcDbColumns& m_columns;
};

/*
 * Turns column names into positions once per statement, then reads row values by position.
 * tcDbColumns resolves the signal columns when it is built and other names when they are first
 * asked for; tcDbRow reads through it from a query, a record or a caller's own value source.
 */
#include "gui/db/tcDbRow.h"

#include <utility>

namespace {

QStringList NamesOf(const QSqlRecord& layout)
{
    QStringList names;
    names.reserve(layout.count());
    for (int position = 0; position < layout.count(); ++position)
        names << layout.fieldName(position);
    return names;
}

} // namespace

tcDbColumns::tcDbColumns(const QSqlRecord& layout) : tcDbColumns(NamesOf(layout)) {}

tcDbColumns::tcDbColumns(QStringList names) : m_names(std::move(names))
{
    for (size_t column = 0; column < kDbColumnCount; ++column)
        m_signalColumns[column] = Find(DbColumnName(static_cast<teDbColumn>(column)));
}

int tcDbColumns::Position(const char* column) const
{
    // A reader asks for the same names in the same order row after row, so the search starts
    // after the name found last and mostly ends at once.
    for (size_t tried = 0; tried < m_otherColumns.size(); ++tried) {
        // With A, B and C remembered, the third row's request for A starts past C, wraps to index
        // 0 and hits at once.
        if (m_nextOther >= m_otherColumns.size())
            m_nextOther = 0;
        const auto& [name, position] = m_otherColumns[m_nextOther++];
        if (name == column)
            return position;
    }
    const int position = Find(QLatin1String(column));
    // A missing column is remembered as -1 too, so later rows do not search the names again.
    m_otherColumns.emplace_back(column, position);
    return position;
}

int tcDbColumns::Find(QLatin1String name) const
{
    for (int position = 0; position < m_names.size(); ++position) {
        if (m_names[position].compare(name, Qt::CaseInsensitive) == 0)
            return position;
    }
    return -1;
}

qlonglong tcDbRowValues::Number(int position) const
{
    return Value(position).toLongLong();
}

std::string tcDbRowValues::Text(int position) const
{
    return Value(position).toString().toStdString();
}

QByteArray tcDbRowValues::Bytes(int position) const
{
    return Value(position).toByteArray();
}

// m_values refers to this row's own m_qtValues; a copied row would still point into the first one,
// hence the deleted copy operations.
tcDbRow::tcDbRow(const QSqlQuery& query, const tcDbColumns& columns)
    : m_qtValues(&query, nullptr), m_values(m_qtValues), m_columns(columns)
{}

tcDbRow::tcDbRow(const QSqlRecord& record, const tcDbColumns& columns)
    : m_qtValues(nullptr, &record), m_values(m_qtValues), m_columns(columns)
{}

// Both pointers stay null because reads go through the caller's values and never reach m_qtValues.
tcDbRow::tcDbRow(const tcDbRowValues& values, const tcDbColumns& columns)
    : m_qtValues(nullptr, nullptr), m_values(values), m_columns(columns)
{}

QVariant tcDbRow::tcQtValues::Value(int position) const
{
    return m_query != nullptr ? m_query->value(position) : m_record->value(position);
}

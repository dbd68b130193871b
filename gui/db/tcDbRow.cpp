#include "gui/db/tcDbRow.h"

tcDbColumns::tcDbColumns(const QSqlRecord& layout) : m_layout(layout)
{
    for (size_t column = 0; column < kDbColumnCount; ++column)
        m_signalColumns[column] = layout.indexOf(DbColumnName(static_cast<teDbColumn>(column)));
}

int tcDbColumns::Position(const char* column) const
{
    for (const auto& [name, position] : m_otherColumns) {
        if (name == column)
            return position;
    }
    const int position = m_layout.indexOf(QLatin1String(column));
    m_otherColumns.emplace_back(column, position);
    return position;
}

tcDbRow::tcDbRow(const QSqlQuery& query, const tcDbColumns& columns)
    : m_query(&query), m_columns(columns)
{}

tcDbRow::tcDbRow(const QSqlRecord& record, const tcDbColumns& columns)
    : m_record(&record), m_columns(columns)
{}

QVariant tcDbRow::At(int position) const
{
    if (position < 0)
        return {};
    return m_query != nullptr ? m_query->value(position) : m_record->value(position);
}

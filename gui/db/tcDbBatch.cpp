/*
 * Collects rows and writes them through one prepared statement with execBatch. AddRow spreads each
 * row over the column lists, and Exec binds these lists and empties them, so the same object can
 * be filled again.
 */
#include "gui/db/tcDbBatch.h"

#include <QSqlError>
#include <QStringList>

// INSERT, a table T and 3 columns give INSERT INTO T VALUES (?, ?, ?).
QString tcDbBatch::InsertText(const QString& verb, const QString& table, int columnCount)
{
    QStringList placeholders;
    for (int i = 0; i < columnCount; ++i)
        placeholders << QStringLiteral("?");
    return QStringLiteral("%1 INTO %2 VALUES (%3)")
        .arg(verb, table, placeholders.join(QStringLiteral(", ")));
}

tcDbBatch::tcDbBatch(const QSqlDatabase& db, const QString& statement, int columnCount)
    : m_query(db), m_columns(size_t(columnCount))
{
    // A statement that does not prepare fails in Exec, where its error is reported.
    m_query.prepare(statement);
}

void tcDbBatch::AddRow(const QVariantList& values)
{
    Q_ASSERT(size_t(values.size()) == m_columns.size());
    // Rows (1, a) and (2, b) become the columns [1, 2] and [a, b], the shape execBatch expects,
    // with all lists equally long.
    for (size_t column = 0; column < m_columns.size(); ++column)
        m_columns[column].append(values.at(int(column)));
    ++m_rows;
}

bool tcDbBatch::Exec()
{
    if (m_rows == 0)
        return true;
    for (QVariantList& column : m_columns) {
        m_query.addBindValue(column);
        // The query holds its own copy of the list by now, so clearing does not touch the bound
        // values.
        column.clear();
    }
    m_rows = 0;
    return m_query.execBatch();
}

QString tcDbBatch::LastError() const
{
    return m_query.lastError().text();
}

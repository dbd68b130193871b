#include "gui/db/DbSelect.h"

#include "gui/appbase/LogCategories.h"

#include <QSqlError>

namespace {

bool Reported(const QSqlQuery& query, const char* who)
{
    qCWarning(lcDb).noquote() << QStringLiteral("Database: %1 Query Failed with Error: %2")
                                     .arg(QLatin1String(who), query.lastError().text());
    return false;
}

} // namespace

QString DbOrderBy(const tcDbOrdering& ordering)
{
    return ordering.IsEmpty() ? QString() : QStringLiteral(" ORDER BY ") + ordering.Text();
}

bool DbSelect(QSqlQuery& query, const char* who, const QString& table,
              const tcDbCondition& condition, const tcDbOrdering& ordering, const QString& columns)
{
    QString text = QStringLiteral("SELECT %1 FROM %2").arg(columns, table);
    if (!condition.IsEmpty())
        text += QStringLiteral(" WHERE ") + condition.Text();
    text += DbOrderBy(ordering);
    return DbSelect(query, who, text, condition.Values());
}

bool DbSelect(QSqlQuery& query, const char* who, const QString& text, const QVariantList& values)
{
    // Rows are read once, front to back.
    query.setForwardOnly(true);
    if (!query.prepare(text))
        return Reported(query, who);
    for (const QVariant& value : values)
        query.addBindValue(value);
    return query.exec() || Reported(query, who);
}

tcDbPreparedSelect::tcDbPreparedSelect(const QSqlDatabase& db, const char* who, const QString& text)
    : m_query(db), m_who(who), m_text(text)
{
    m_query.setForwardOnly(true);
}

bool tcDbPreparedSelect::Run(const QVariantList& values)
{
    if (!m_prepared) {
        m_prepared = m_query.prepare(m_text);
        m_columns.reset();
    }
    if (!m_prepared)
        return Reported(m_query, m_who);
    for (int index = 0; index < values.size(); ++index)
        m_query.bindValue(index, values[index]);
    return m_query.exec() || Reported(m_query, m_who);
}

const tcDbColumns& tcDbPreparedSelect::Columns()
{
    if (!m_columns)
        m_columns.emplace(m_query.record());
    return *m_columns;
}

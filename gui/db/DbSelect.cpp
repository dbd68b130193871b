/*
 * Builds and runs the read statements of the database. The table overload of DbSelect composes its
 * text with DbSelectText and passes it on to the text overload, where preparing, binding and
 * running happen, so both report failures the same way.
 */
#include "gui/db/DbSelect.h"

#include "gui/appbase/LogCategories.h"

namespace {

// The constant false lets a failing step log and give the caller's result in one expression.
bool Reported(const QSqlQuery& query, const char* who)
{
    DbReportFailure(who, query.lastError());
    return false;
}

} // namespace

void DbReportFailure(const char* who, const QSqlError& error)
{
    qCWarning(lcDb).noquote() << QStringLiteral("Database: %1 Query Failed with Error: %2")
                                     .arg(QLatin1String(who), error.text());
}

QString DbOrderBy(const tcDbOrdering& ordering)
{
    return ordering.IsEmpty() ? QString() : QStringLiteral(" ORDER BY ") + ordering.Text();
}

QString DbSelectText(const QString& table, const tcDbCondition& condition,
                     const tcDbOrdering& ordering, const QString& columns)
{
    // Condition on SquareId ordered by Name gives SELECT * FROM table WHERE condition ORDER BY
    // ordering; an empty part leaves out its keyword too.
    QString text = QStringLiteral("SELECT %1 FROM %2").arg(columns, table);
    if (!condition.IsEmpty())
        text += QStringLiteral(" WHERE ") + condition.Text();
    return text + DbOrderBy(ordering);
}

bool DbSelect(QSqlQuery& query, const char* who, const QString& table,
              const tcDbCondition& condition, const tcDbOrdering& ordering, const QString& columns)
{
    return DbSelect(query, who, DbSelectText(table, condition, ordering, columns),
                    condition.Values());
}

bool DbSelect(QSqlQuery& query, const char* who, const QString& text, const QVariantList& values)
{
    // Rows are read once, front to back.
    query.setForwardOnly(true);
    if (!query.prepare(text))
        return Reported(query, who);
    // Binding is positional: the values must come in the order of the placeholders.
    for (const QVariant& value : values)
        query.addBindValue(value);
    return query.exec() || Reported(query, who);
}

/*
 * Runs single statements with bound values. DbExec does the work and logs nothing, so each caller
 * decides what a failure means: DbFirstValue turns it into a null value, DbClearRows into a
 * warning.
 */
#include "gui/db/DbStatement.h"

#include "gui/appbase/LogCategories.h"

#include <QSqlError>

bool DbExec(QSqlQuery& query, const QString& text, const QVariantList& values)
{
    if (!query.prepare(text)) {
        return false;
    }
    for (const QVariant& value : values) {
        query.addBindValue(value);
    }
    return query.exec();
}

QVariant DbFirstValue(const QSqlDatabase& db, const QString& text, const QVariantList& values,
                      const QString& column)
{
    QSqlQuery query(db);
    // A fresh query stands before its first row, so next() is needed before a value can be read.
    if (!DbExec(query, text, values) || !query.next()) {
        return {};
    }
    return query.value(column);
}

void DbClearRows(const QSqlDatabase& db, const QString& table, std::optional<uint32_t> unit)
{
    // Without a unit no WHERE is added and the whole table is emptied.
    QString text = QStringLiteral("DELETE FROM %1").arg(table);
    QVariantList values;
    if (unit) {
        text += QStringLiteral(" WHERE [SquareId]=?");
        values << DbU32(*unit);
    }
    QSqlQuery query(db);
    (void)DbExec(query, text, values);
    const QSqlError error = query.lastError();
    if (error.type() != QSqlError::NoError) {
        qCWarning(lcDb, "%s: exec: \"%s\", last error: \"%s\"", "tcDbController::clear_sys_table",
                  qPrintable(text), qPrintable(error.text()));
    }
}

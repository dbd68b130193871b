#include "gui/db/DbStatement.h"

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
    if (!DbExec(query, text, values) || !query.next()) {
        return {};
    }
    return query.value(column);
}

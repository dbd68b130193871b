#pragma once

#include "gui/db/tcDbCondition.h"
#include "gui/db/tcDbOrdering.h"
#include "gui/db/tcDbRow.h"

#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <optional>

// The reading side of the system database: statements whose failure is written to the warning log
// as a line naming `who`, after which the query has no rows and the reader gives its empty result.

// " ORDER BY " and the ordering, or nothing for no ordering.
QString DbOrderBy(const tcDbOrdering& ordering);

// Runs "SELECT <columns> FROM <table>", with " WHERE " and the condition when there is one and
// " ORDER BY " and the ordering when there is one, the condition's values bound. `table` and
// `columns` are texts of this code.
[[nodiscard]] bool DbSelect(QSqlQuery& query, const char* who, const QString& table,
                            const tcDbCondition& condition, const tcDbOrdering& ordering,
                            const QString& columns = QStringLiteral("*"));

// Prepares `text`, a statement of this code, and runs it with `values` bound.
[[nodiscard]] bool DbSelect(QSqlQuery& query, const char* who, const QString& text,
                            const QVariantList& values);

// A statement of this code prepared once and run many times with new values, for what is read
// once per signal of a list.
class tcDbPreparedSelect
{
public:
    tcDbPreparedSelect(const QSqlDatabase& db, const char* who, const QString& text);

    // Runs the statement with `values` bound to its placeholders in order, preparing it first when
    // it has not prepared yet. False, after a warning, when either failed.
    [[nodiscard]] bool Run(const QVariantList& values);
    // Positioned on the rows of the last Run.
    QSqlQuery& Rows() { return m_query; }
    // Where the columns of the rows sit; only after a Run that succeeded.
    const tcDbColumns& Columns();

private:
    QSqlQuery m_query;
    const char* m_who;
    QString m_text;
    bool m_prepared = false;
    // Found at the first rows; the statement's columns stay as they were prepared.
    std::optional<tcDbColumns> m_columns;
};

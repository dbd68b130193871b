#pragma once

#include "gui/db/tcDbCondition.h"
#include "gui/db/tcDbOrdering.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

// The reading side of the system database: statements whose failure is written to the warning log
// as a line naming `who`, after which the query has no rows and the reader gives its empty result.

// The warning line of a read that failed, whichever way it ran.
void DbReportFailure(const char* who, const QSqlError& error);

// " ORDER BY " and the ordering, or nothing for no ordering.
QString DbOrderBy(const tcDbOrdering& ordering);

// "SELECT <columns> FROM <table>", with " WHERE " and the condition when there is one and
// " ORDER BY " and the ordering when there is one; the condition's values are to be bound in
// order. `table` and `columns` are texts of this code.
QString DbSelectText(const QString& table, const tcDbCondition& condition,
                     const tcDbOrdering& ordering, const QString& columns = QStringLiteral("*"));

// Runs DbSelectText's statement with the condition's values bound.
[[nodiscard]] bool DbSelect(QSqlQuery& query, const char* who, const QString& table,
                            const tcDbCondition& condition, const tcDbOrdering& ordering,
                            const QString& columns = QStringLiteral("*"));

// Prepares `text`, a statement of this code, and runs it with `values` bound.
[[nodiscard]] bool DbSelect(QSqlQuery& query, const char* who, const QString& text,
                            const QVariantList& values);

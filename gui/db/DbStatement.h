#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <cstdint>
#include <optional>

// Every value from a unit or an operator reaches SQL as a bound value, never as statement text;
// statement texts hold only the table and column names of this code.

// A signal identifier or other 32-bit value as the tables store it: unsigned, so an identifier of
// a unit numbered 512 or more stays positive.
inline QVariant DbU32(uint32_t value)
{
    return QVariant(static_cast<qlonglong>(value));
}

// Prepares `text` on the query's connection, binds `values` to its placeholders in order and runs
// it. False when preparing or running failed; the query's lastError tells why.
[[nodiscard]] bool DbExec(QSqlQuery& query, const QString& text, const QVariantList& values = {});

// Runs a query like DbExec and gives `column` of its first row; a null QVariant when the statement
// failed or found no row.
[[nodiscard]] QVariant DbFirstValue(const QSqlDatabase& db, const QString& text,
                                    const QVariantList& values, const QString& column);

// Deletes every row of `table`, a table of this code, or only those whose SquareId is `unit`. A
// failure is written to the warning log; nothing else learns of it.
void DbClearRows(const QSqlDatabase& db, const QString& table, std::optional<uint32_t> unit);

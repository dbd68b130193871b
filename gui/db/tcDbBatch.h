#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <vector>

// One prepared statement that runs once per collected row. Rows are gathered column by column and
// every value is bound to a placeholder, never written into the statement text, so names and texts
// from units and operators reach the database exactly as they are.
class tcDbBatch
{
public:
    // "<verb> INTO <table> VALUES (?, ?, …)" with one placeholder per column of the table.
    static QString InsertText(const QString& verb, const QString& table, int columnCount);

    // Prepares `statement`, whose placeholders take the columns in order.
    tcDbBatch(const QSqlDatabase& db, const QString& statement, int columnCount);

    // `values` holds one value per column, in column order.
    void AddRow(const QVariantList& values);
    int RowCount() const { return m_rows; }
    // Runs the statement for every collected row, in the order added, and forgets the rows. True
    // also when there were none. On failure the rows before the failing one stay written.
    [[nodiscard]] bool Exec();
    // The statement's last error.
    QString LastError() const;

private:
    QSqlQuery m_query;
    std::vector<QVariantList> m_columns;
    int m_rows = 0;
};

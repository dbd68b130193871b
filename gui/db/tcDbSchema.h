#pragma once

#include <QSqlDatabase>

// The tables and indexes of the system database and of the views file. Column order matters: the
// batch writers insert whole rows with positional placeholders in exactly this order.
class tcDbSchema
{
public:
    // Runs every creation statement, without looking at the results. The system database is
    // created fresh at every start, so its indexes carry no "IF NOT EXISTS"; errors of the Streams
    // and LIOs statements go to the log: a warning for a failure, an empty trace line for success.
    static void CreateSystemTables(QSqlDatabase& db);
    // The views file keeps its rows across runs: its tables are created only when missing.
    static void CreateViewsTables(QSqlDatabase& db);
};

#pragma once

#include "gui/db/tcDbRow.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <optional>
#include <string>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_value;

// A statement of this code run through SQLite's own interface on the SQLite connection of a
// QSQLITE database, for reads of many rows: QSqlQuery makes a QVariant of every value and
// describes the columns again at every run, which costs more than reading the rows. Values are
// bound and read as the driver binds and reads them, so a row reads the same either way
// (tcDbRowValues).
//
// Threads: the GUI thread only, like the rest of the database. The values of a row are read
// through SQLite's unprotected value objects, which only the one thread using the connection may
// read.
// Lifetime: it takes the connection when it is made and must be destroyed, which finalizes it,
// before that connection closes: SQLite does not close a connection that still has a statement,
// and QSqlDatabase::close then forgets it open. Statements kept for many reads belong to an object
// that tcDbController::Close drops first.
class tcSqliteStatement final : public tcDbRowValues
{
public:
    // Prepares nothing yet: the first Run does. `who` names the operation in the warnings; `text`
    // holds only names of this code and `?` placeholders.
    tcSqliteStatement(const QSqlDatabase& db, const char* who, const QString& text);
    ~tcSqliteStatement();
    tcSqliteStatement(const tcSqliteStatement&) = delete;
    tcSqliteStatement& operator=(const tcSqliteStatement&) = delete;

    // Starts the statement over with `values` bound to its placeholders in order, preparing it
    // first when it has not prepared yet. False, after a warning, when preparing or binding
    // failed; a later Run tries again.
    [[nodiscard]] bool Run(const QVariantList& values = {});
    // Moves to the next row of the run. False at the end, and after a warning when the step
    // failed; the statement is then reset, so it holds no read open between runs.
    [[nodiscard]] bool Next();
    // Whether the last Run or Next failed.
    bool Failed() const { return m_failed; }
    // Ends the run before its last row.
    void Reset();

    // Where the columns of the rows sit; only after a Run that succeeded.
    const tcDbColumns& Columns() const;

    // The row Next moved to.
    QVariant Value(int position) const override;
    qlonglong Number(int position) const override;
    std::string Text(int position) const override;
    QByteArray Bytes(int position) const override;

private:
    [[nodiscard]] bool Prepare();
    [[nodiscard]] bool Bind(const QVariantList& values);
    bool Fail(const char* what);
    // The value of a column of the row; unprotected (see above).
    sqlite3_value* Column(int position) const;

    sqlite3* m_connection;
    sqlite3_stmt* m_statement = nullptr;
    const char* m_who;
    QString m_text;
    bool m_running = false;
    bool m_failed = false;
    // Named once per statement: the columns of a statement of this code stay as they were.
    std::optional<tcDbColumns> m_columns;
};

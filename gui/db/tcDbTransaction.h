#pragma once

#include <QSqlDatabase>
#include <QString>

// A write to the system database that either lands whole or not at all: it begins on construction
// and is rolled back on destruction unless Commit succeeded. It is a savepoint, so it also nests
// inside a transaction that a caller already holds, and then lands with that one.
class tcDbTransaction
{
public:
    explicit tcDbTransaction(const QSqlDatabase& db);
    ~tcDbTransaction();

    tcDbTransaction(const tcDbTransaction&) = delete;
    tcDbTransaction& operator=(const tcDbTransaction&) = delete;

    // False when the transaction could not begin; nothing written under it would be undone then.
    bool IsOpen() const { return m_open; }
    // Makes the writes stay. When that fails they are rolled back and LastError tells why.
    [[nodiscard]] bool Commit();
    // Undoes every write since the beginning; nothing happens when no longer open.
    void Rollback();
    // The error of the last step that failed, empty when none did.
    QString LastError() const { return m_lastError; }

private:
    bool Run(const char* statement);

    QSqlDatabase m_db;
    bool m_open = false;
    QString m_lastError;
};

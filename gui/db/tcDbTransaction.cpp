#include "gui/db/tcDbTransaction.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// Nested savepoints may share a name: SQLite always acts on the innermost one of that name.
constexpr const char* kBegin = "SAVEPOINT k7_write";
constexpr const char* kRelease = "RELEASE SAVEPOINT k7_write";
constexpr const char* kRollback = "ROLLBACK TO SAVEPOINT k7_write";

} // namespace

tcDbTransaction::tcDbTransaction(const QSqlDatabase& db) : m_db(db)
{
    m_open = Run(kBegin);
}

tcDbTransaction::~tcDbTransaction()
{
    Rollback();
}

bool tcDbTransaction::Commit()
{
    if (!m_open)
        return false;
    if (!Run(kRelease)) {
        const QString error = m_lastError;
        Rollback();
        m_lastError = error;
        return false;
    }
    m_open = false;
    return true;
}

void tcDbTransaction::Rollback()
{
    if (!m_open)
        return;
    // Rolling back to a savepoint keeps it open; releasing it afterwards ends it with nothing
    // written.
    Run(kRollback);
    Run(kRelease);
    m_open = false;
}

bool tcDbTransaction::Run(const char* statement)
{
    QSqlQuery query(m_db);
    if (query.exec(QString::fromLatin1(statement)))
        return true;
    m_lastError = query.lastError().text();
    return false;
}

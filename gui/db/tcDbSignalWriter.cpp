/*
 * Writes, replaces and deletes a signal across the tables that hold its parts. Adding and updating
 * run in a tcDbTransaction that rolls back when it is left without a commit, so an early return is
 * enough to undo the steps before it. UpdateSignal deletes the old rows and then calls AddSignal,
 * whose own transaction nests inside the outer one. DeleteSignal works without a transaction, step
 * by step, and also tells the listener and the crosspoint dialogs.
 */
#include "gui/db/tcDbSignalWriter.h"

#include "common/core/SignalId.h"
#include "gui/appbase/LogCategories.h"
#include "gui/db/DbStatement.h"
#include "gui/db/tcDbBatch.h"
#include "gui/db/tcDbLioStreamWriter.h"
#include "gui/db/tcDbSignalRows.h"
#include "gui/db/tcDbStatusWriter.h"
#include "gui/db/tcDbTransaction.h"
#include "gui/db/tcDbXpNotifier.h"

#include <QSqlQuery>

#include <vector>

namespace {

// A plain INSERT, so a row whose key is already taken makes the statement fail; AddSignal depends
// on that to refuse a signal that exists.
const QString kInsert = QStringLiteral("INSERT");

} // namespace

// The notifier is kept by reference and must outlive the writer.
tcDbSignalWriter::tcDbSignalWriter(const QSqlDatabase& db, const tcDbXpNotifier& notifier)
    : m_db(db), m_notifier(notifier)
{}

// The device type counts for destinations only: a source goes to SignalsSource whatever its id
// says. The table follows from direction and id alone, so a signal that keeps its id keeps its
// table.
QString tcDbSignalWriter::TableOf(uint32_t direction, uint32_t id)
{
    if (direction == 1)
        return QStringLiteral("SignalsSource");
    return SigIdDeviceType(id) == kSigDevTranslator ? QStringLiteral("SignalTransDest")
                                                    : QStringLiteral("SignalsDest");
}

bool tcDbSignalWriter::AddSignal(uint32_t direction, const tcSignal& record)
{
    // Translator destinations leave here, before a transaction is opened: they need one single
    // INSERT, which SQLite carries out as a whole or not at all.
    if (direction != 1 && SigIdDeviceType(record.id) == kSigDevTranslator) {
        const auto* destination = dynamic_cast<const tcDstSignal*>(&record);
        Q_ASSERT(destination != nullptr);
        return destination != nullptr && AddDstTransSignal(*destination);
    }
    // Inside UpdateSignal this is a nested savepoint. Committing it only merges its changes into
    // the outer one, which can still roll them back.
    tcDbTransaction transaction(m_db);
    if (!transaction.IsOpen() || !InsertRow(direction, record)) {
        qCWarning(lcDb) << "tcDbController::AddSignal Unable to insert record.";
        return false;
    }
    tcDbLioStreamWriter parts(m_db);
    // The failed writer has reported; leaving rolls the row back with it.
    if (!parts.AddLIO(record, direction) || !parts.AddStreams(record, direction))
        return false;
    // A failed commit has already rolled back, and LastError still holds the error of the commit
    // itself, not one from the rollback.
    if (!transaction.Commit()) {
        qCWarning(lcDb).noquote() << "tcDbController::AddSignal Commit failed: " +
                                         transaction.LastError();
        return false;
    }
    return true;
}

// Expects that translator destinations were sorted out before: TableOf would name SignalTransDest
// for them, while the row built here has the columns of SignalsDest.
bool tcDbSignalWriter::InsertRow(uint32_t direction, const tcSignal& record)
{
    QVariantList row;
    if (direction == 1) {
        const auto* source = dynamic_cast<const tcSrcSignal*>(&record);
        Q_ASSERT(source != nullptr);
        if (source == nullptr)
            return false;
        row = tcDbSignalRows::SourceRow(*source);
    } else {
        const auto* destination = dynamic_cast<const tcDstSignal*>(&record);
        Q_ASSERT(destination != nullptr);
        if (destination == nullptr)
            return false;
        row = tcDbSignalRows::DestinationRow(*destination);
    }
    QSqlQuery query(m_db);
    // The number of placeholders comes from the row itself, so the statement and its values cannot
    // differ in count.
    return DbExec(query, tcDbBatch::InsertText(kInsert, TableOf(direction, record.id), row.size()),
                  row);
}

bool tcDbSignalWriter::AddDstTransSignal(const tcDstSignal& record)
{
    const QVariantList row = tcDbSignalRows::TransDestinationRow(record);
    QSqlQuery query(m_db);
    if (!DbExec(query,
                tcDbBatch::InsertText(kInsert, QStringLiteral("SignalTransDest"), row.size()),
                row)) {
        qCWarning(lcDb) << "tcDbController::AddDstTransSignal Unable to insert record.";
        return false;
    }
    return true;
}

bool tcDbSignalWriter::UpdateSignal(uint32_t direction, const tcSignal& record)
{
    if (direction > 1)
        return false;
    tcDbTransaction transaction(m_db);
    // The old row must go first, or the INSERT in AddSignal would meet its key. A DELETE that
    // finds no row is no error in SQL, so updating a signal that is not there adds it.
    if (!transaction.IsOpen() || !DeleteRow(TableOf(direction, record.id), record.id)) {
        qCWarning(lcDb).noquote()
            << QStringLiteral("Error: FAILED to remove signal %1").arg(record.id);
        return false;
    }
    tcDbLioStreamWriter parts(m_db);
    // Each step that fails has reported; leaving rolls back to the signal as it was.
    if (!parts.DeleteRows(record.id, direction) || !AddSignal(direction, record))
        return false;
    if (!transaction.Commit()) {
        qCWarning(lcDb).noquote() << "tcDbController::UpdateSignal Commit failed: " +
                                         transaction.LastError();
        return false;
    }
    return true;
}

bool tcDbSignalWriter::DeleteRow(const QString& table, uint32_t id)
{
    QSqlQuery query(m_db);
    // A table name cannot be bound as a value, so it is put into the text; callers pass what
    // TableOf returns.
    return DbExec(query, QStringLiteral("DELETE FROM %1 WHERE [SigId]=?").arg(table), {DbU32(id)});
}

void tcDbSignalWriter::DeleteSignal(uint32_t direction, uint32_t id)
{
    if (direction > 1)
        return;
    // There may be no listener; the rows are deleted all the same.
    if (tcDbListener* listener = m_notifier.Listener()) {
        if (direction == 1)
            listener->SetSrcUserInfo(id, QString());
        else
            listener->SetDstUserInfo(id, QString());
    }
    // Failures are not reported: whatever stayed is overwritten when the signal comes again.
    static_cast<void>(DeleteRow(TableOf(direction, id), id));
    tcDbLioStreamWriter parts(m_db);
    static_cast<void>(parts.DeleteLios(id, direction));
    static_cast<void>(parts.DeleteStreams(id, direction));
    // Only sources feed others. The source's own row is already gone when its destinations are set
    // to no signal.
    if (direction == 1)
        DisconnectFedDestinations(id);
    // Comes last, so the dialogs hear of the disconnected destinations before the source itself
    // disappears.
    m_notifier.RemoveSignal(direction, id);
}

void tcDbSignalWriter::DisconnectFedDestinations(uint32_t srcId)
{
    // DstStatusUpdate writes source, lock and alias together, so lock and alias are read here to
    // be put back unchanged. A destination with Locked 1 and Alias 0 ends with kNoSignal, 1 and 0.
    struct tcFed
    {
        // Read as a 64-bit number and then narrowed, since an id from 0x80000000 up is stored as a
        // positive number too large for a signed 32-bit integer.
        uint32_t id;
        uint8_t locked;
        uint8_t alias;
    };
    std::vector<tcFed> fed;
    {
        // The query lives only in this inner block, so it is finished before the first update
        // starts.
        QSqlQuery query(m_db);
        if (!DbExec(query,
                    QStringLiteral("SELECT [SigId], [Locked], [Alias] FROM SignalsDest "
                                   "WHERE [SrcId]=?"),
                    {DbU32(srcId)}))
            return;
        // Collected first: the updates below write the rows this query walks.
        while (query.next())
            fed.push_back({uint32_t(query.value(0).toLongLong()), uint8_t(query.value(1).toUInt()),
                           uint8_t(query.value(2).toUInt())});
    }
    // One failed update does not stop the loop; DstStatusUpdate logs it and the next destination
    // follows.
    const tcDbStatusWriter status(m_db, m_notifier);
    for (const tcFed& destination : fed)
        status.DstStatusUpdate(destination.id, kNoSignal, destination.locked, destination.alias);
}

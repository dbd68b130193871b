/*
 * Writes chunks of source and destination signals to the database, each chunk with its logic
 * circuits and streams in one transaction, and then passes the shown signals on to the notifier.
 * The public updates choose a kind, WriteChunk sorts the signals and adds their rows, and
 * WriteRows supplies the transaction, the batch and the warnings around it. Translators are kept
 * out of the main tables; those of a destination list go to a table of their own in a second
 * transaction. The notifier hears of a list only after its chunk is committed.
 */
#include "gui/db/tcDbSignalListWriter.h"

#include "common/core/SignalId.h"
#include "gui/appbase/LogCategories.h"
#include "gui/db/tcDbBatch.h"
#include "gui/db/tcDbLioStreamWriter.h"
#include "gui/db/tcDbSignalRows.h"
#include "gui/db/tcDbTransaction.h"
#include "gui/db/tcDbXpNotifier.h"

namespace {

// What the warning log calls a writer: `batch` in the message of a failed batch, `writer` in
// every other.
struct tcWriteNames
{
    const char* writer;
    const char* batch;
};

// What WriteChunk needs to know about sources at compile time; tcDestinationKind offers the same
// members for destinations. Row must give exactly kColumns values in the table's column order,
// because the insert uses positional placeholders.
struct tcSourceKind
{
    using tList = tlSrcPList;
    // Handed to AddLIO and AddStreams with each signal: 1 for a source, 0 for a destination.
    static constexpr uint32_t kDirection = 1;
    static constexpr int kColumns = tcDbSignalRows::kSourceColumns;
    static constexpr const char* kTable = "SignalsSource";
    // The failed batch of sources has its own spelling in the warning log.
    static constexpr tcWriteNames kNames = {"UpdateSignalList(SRC)", "UpdatedSignalList(SRC)"};

    static QVariantList Row(const tcSrcSignal& source) { return tcDbSignalRows::SourceRow(source); }
};

struct tcDestinationKind
{
    using tList = tlDstPList;
    static constexpr uint32_t kDirection = 0;
    static constexpr int kColumns = tcDbSignalRows::kDestinationColumns;
    static constexpr const char* kTable = "SignalsDest";
    static constexpr tcWriteNames kNames = {"UpdateDstSignalList", "UpdateDstSignalList"};

    static QVariantList Row(const tcDstSignal& destination)
    {
        return tcDbSignalRows::DestinationRow(destination);
    }
};

void Report(const char* who, const char* step, const QString& error)
{
    // All three texts go in with one arg call, so a "%1" inside the error text is not taken for a
    // place marker. A failed batch of destinations reads "Database: UpdateDstSignalList Batch Exec
    // Failed with Error: " and the error.
    qCWarning(lcDb).noquote() << QStringLiteral("Database: %1 %2 Failed with Error: %3")
                                     .arg(QLatin1String(who), QLatin1String(step), error);
}

// Opens a transaction, has `fill` add whole rows of `table` to one prepared batch, runs it and
// commits. `fill` returns false, after reporting, to leave with everything rolled back; every
// other failing step is reported here under `names`.
template <class tfFill>
bool WriteRows(const QSqlDatabase& db, const char* table, int columnCount,
               const tcWriteNames& names, tfFill fill)
{
    tcDbTransaction transaction(db);
    if (!transaction.IsOpen()) {
        Report(names.writer, "Begin Transaction", transaction.LastError());
        return false;
    }
    // Declared after the transaction and so destroyed before it: on an early return the batch is
    // gone by the time the rollback runs. With "INSERT OR REPLACE" a signal written again replaces
    // the row under its key instead of failing.
    tcDbBatch rows(db,
                   tcDbBatch::InsertText(QStringLiteral("INSERT OR REPLACE"), QLatin1String(table),
                                         columnCount),
                   columnCount);
    if (!fill(rows))
        return false;
    if (!rows.Exec()) {
        Report(names.batch, "Batch Exec", rows.LastError());
        return false;
    }
    if (!transaction.Commit()) {
        Report(names.writer, "Commit to Db", transaction.LastError());
        return false;
    }
    return true;
}

} // namespace

tcDbSignalListWriter::tcDbSignalListWriter(const QSqlDatabase& db, const tcDbXpNotifier& notifier,
                                           bool showSurfaceInternal)
    : m_db(db), m_notifier(notifier), m_showSurfaceInternal(showSurfaceInternal)
{}

// WriteChunk and DropHidden both ask here, so the rows written and the list given to the notifier
// leave out the same signals.
bool tcDbSignalListWriter::IsShown(uint32_t id) const
{
    switch (SigIdDeviceType(id)) {
    case kSigDevTranslator:
        return false;
    case kSigDevSurfaceInternal:
        return m_showSurfaceInternal;
    default:
        return true;
    }
}

template <class tList>
void tcDbSignalListWriter::DropHidden(tList& list) const
{
    // The empty holder is tested first, since IsShown needs its id.
    list.list.remove_if([this](const auto& holder) { return !holder || !IsShown(holder->id); });
}

// Sorts the list while filling the batch. Of an empty holder, a translator, a surface-internal
// signal with m_showSurfaceInternal off and an ordinary signal, only the last gets a row; the
// translator is added to `translators` and the other two are passed over. `translators` is filled
// even when the write then fails, so it counts only after true.
template <class tKind>
bool tcDbSignalListWriter::WriteChunk(typename tKind::tList& list,
                                      typename tKind::tList& translators) const
{
    return WriteRows(m_db, tKind::kTable, tKind::kColumns, tKind::kNames, [&](tcDbBatch& rows) {
        tcDbLioStreamWriter parts(m_db);
        for (const auto& holder : list.list) {
            if (!holder)
                continue;
            // Has to come before the IsShown test, which is false for translators too and would
            // drop them without collecting them.
            if (SigIdDeviceType(holder->id) == kSigDevTranslator) {
                translators.list.push_back(holder);
                continue;
            }
            if (!IsShown(holder->id))
                continue;
            rows.AddRow(tKind::Row(*holder));
            // The failed writer has reported; leaving rolls the whole chunk back.
            if (!parts.AddLIO(*holder, tKind::kDirection) ||
                !parts.AddStreams(*holder, tKind::kDirection))
                return false;
        }
        return true;
    });
}

bool tcDbSignalListWriter::UpdateSignalList(tlSrcPList list) const
{
    tlSrcPList translators;
    if (!WriteChunk<tcSourceKind>(list, translators))
        return false;
    // The list is a by-value parameter, so it can be thinned out here. It goes to the notifier
    // even when nothing is left in it.
    DropHidden(list);
    m_notifier.SetSrcList(list);
    return true;
}

bool tcDbSignalListWriter::UpdateDstSignalList(tlDstPList list) const
{
    tlDstPList translators;
    // WriteChunk has ended its transaction by the time it returns. The translators need that, as
    // their writer begins another one on the same database and SQLite does not nest them.
    if (!WriteChunk<tcDestinationKind>(list, translators))
        return false;
    // The chunk itself is written; a failure here is reported by the translator writer.
    if (!translators.list.empty())
        static_cast<void>(UpdateDstTransSignalList(translators));
    DropHidden(list);
    m_notifier.SetDstList(list);
    return true;
}

// Writes every holder that is not empty, without looking at the device type or at IsShown, so the
// caller must pass translators only. It does not tell the notifier.
bool tcDbSignalListWriter::UpdateDstTransSignalList(const tlDstPList& list) const
{
    return WriteRows(m_db, "SignalTransDest", tcDbSignalRows::kTransDestinationColumns,
                     {"UpdateDstTransSignalList", "UpdateDstTransSignalList"},
                     [&list](tcDbBatch& rows) {
                         for (const auto& holder : list.list) {
                             if (holder)
                                 rows.AddRow(tcDbSignalRows::TransDestinationRow(*holder));
                         }
                         return true;
                     });
}

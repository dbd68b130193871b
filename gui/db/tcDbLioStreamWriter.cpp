/*
 * Writes the LIO and stream rows of one signal through two parts that work alike, one per table.
 * Each part holds a prepared delete, a batch insert and a function that turns a signal record into
 * rows. A replacement clears the signal's old rows, lets the function feed new ones into the batch
 * and runs it. A failed step ends the work with false and leaves any undoing to the caller's
 * transaction.
 */
#include "gui/db/tcDbLioStreamWriter.h"

#include "gui/appbase/LogCategories.h"
#include "gui/db/DbStatement.h"

#include <QSqlError>

tcDbLioStreamWriter::tcPart::tcPart(const QSqlDatabase& db, const QString& table, int columnCount,
                                    tfRows rows)
    : m_delete(db),
      m_rows(db, tcDbBatch::InsertText(QStringLiteral("INSERT OR REPLACE"), table, columnCount),
             columnCount),
      m_fill(rows)
{
    // A statement that does not prepare fails when run, where its error is reported.
    m_delete.prepare(QStringLiteral("DELETE FROM %1 WHERE [SigId]=? AND [SigDir]=?").arg(table));
}

bool tcDbLioStreamWriter::tcPart::Delete(uint32_t id, uint32_t direction)
{
    // Values bind by position, so the id goes first and the direction second, as the placeholders
    // stand.
    m_delete.addBindValue(DbU32(id));
    m_delete.addBindValue(direction);
    return m_delete.exec();
}

bool tcDbLioStreamWriter::tcPart::Delete(uint32_t id, uint32_t direction, const char* who)
{
    if (Delete(id, direction))
        return true;
    qCWarning(lcDb).noquote() << QStringLiteral("Database: %1 Delete Failed with Error: %2")
                                     .arg(QLatin1String(who), m_delete.lastError().text());
    return false;
}

bool tcDbLioStreamWriter::tcPart::Replace(const tcSignal& record, uint32_t direction,
                                          const char* who)
{
    // The insert overwrites just rows with the same key, so without this delete a circuit or
    // stream the signal no longer has would keep its row.
    if (!Delete(record.id, direction, who))
        return false;
    m_fill(record, direction, [this](const QVariantList& row) { m_rows.AddRow(row); });
    if (m_rows.Exec())
        return true;
    qCWarning(lcDb).noquote() << QStringLiteral("Database: %1 Batch Exec Failed with Error: %2")
                                     .arg(QLatin1String(who), m_rows.LastError());
    return false;
}

tcDbLioStreamWriter::tcDbLioStreamWriter(const QSqlDatabase& db)
    : m_lios(db, QStringLiteral("LIOs"), tcDbSignalRows::kLioColumns, &tcDbSignalRows::LioRows),
      m_streams(db, QStringLiteral("Streams"), tcDbSignalRows::kStreamColumns,
                &tcDbSignalRows::StreamRows)
{}

bool tcDbLioStreamWriter::AddLIO(const tcSignal& record, uint32_t direction)
{
    return m_lios.Replace(record, direction, "AddLIO");
}

bool tcDbLioStreamWriter::AddStreams(const tcSignal& record, uint32_t direction)
{
    return m_streams.Replace(record, direction, "AddStreams");
}

bool tcDbLioStreamWriter::DeleteRows(uint32_t id, uint32_t direction)
{
    // Stops at the first failure: when the LIO delete fails, the stream rows stay as they were.
    return m_lios.Delete(id, direction, "DeleteRows") &&
           m_streams.Delete(id, direction, "DeleteRows");
}

bool tcDbLioStreamWriter::DeleteLios(uint32_t id, uint32_t direction)
{
    return m_lios.Delete(id, direction);
}

bool tcDbLioStreamWriter::DeleteStreams(uint32_t id, uint32_t direction)
{
    return m_streams.Delete(id, direction);
}

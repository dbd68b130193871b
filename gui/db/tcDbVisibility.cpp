/*
 * Stores and reads which sources a destination may use, and which signals are marked as AES67
 * visible. A visibility record is replaced as a whole: inside one tcDbTransaction the old rows are
 * deleted and the new ones are gathered in a tcDbBatch, so a failure on the way brings the old
 * rows back. AES67 marks are single rows that are updated in place or added, in the table that
 * Aes67Table picks from the direction. Signal ids are bound through DbU32, and ReadIds turns a
 * result column back into ids.
 */
#include "gui/db/tcDbVisibility.h"

#include "common/core/SignalId.h"
#include "gui/appbase/LogCategories.h"
#include "gui/db/DbStatement.h"
#include "gui/db/tcDbBatch.h"
#include "gui/db/tcDbTransaction.h"

#include <QSqlQuery>

namespace {

// Must match the placeholders of the insert in UpdateVisibility and the length of each row from
// AddVisibilityRows: three values in `head` and the source.
constexpr int kVisibilityColumns = 4;

// One row per listed source, or one row of source 0 when the list is empty, so that every
// destination written keeps a row of each Yes value.
void AddVisibilityRows(tcDbBatch& rows, uint32_t dstId, uint32_t yes,
                       const std::vector<uint32_t>& srcIds)
{
    // The part that all rows of one list share. For a destination D with visible sources 5 and 9
    // and no not-visible ones, the two calls give (unit, D, 1, 5), (unit, D, 1, 9) and (unit, D,
    // 0, 0).
    const QVariantList head{SigIdUnit(dstId), DbU32(dstId), yes};
    if (srcIds.empty()) {
        rows.AddRow(QVariantList(head) << 0);
        return;
    }
    for (const uint32_t srcId : srcIds)
        rows.AddRow(QVariantList(head) << DbU32(srcId));
}

// Takes the ids from the first column of the query.
std::vector<uint32_t> ReadIds(QSqlQuery& query)
{
    std::vector<uint32_t> ids;
    while (query.next())
        ids.push_back(uint32_t(query.value(0).toLongLong()));
    return ids;
}

} // namespace

tcDbVisibility::tcDbVisibility(const QSqlDatabase& db) : m_db(db) {}

// Gives one of two fixed names, so the callers can put it into the SQL text, where a placeholder
// can't stand for a table.
QString tcDbVisibility::Aes67Table(uint32_t direction)
{
    return direction == 1 ? QStringLiteral("SigAes67VisSrc") : QStringLiteral("SigAes67VisDst");
}

bool tcDbVisibility::UpdateVisibility(const tcIddK7Gui::tcVisibility& record)
{
    // Declared before the query and the batch, so on an early return those are destroyed first and
    // the rollback runs last. Each return before Commit undoes the delete this way.
    tcDbTransaction transaction(m_db);
    QSqlQuery remove(m_db);
    if (!transaction.IsOpen() ||
        !DbExec(remove, QStringLiteral("DELETE FROM Visibility WHERE [DstId]=?"),
                {DbU32(record.dstId)})) {
        qCWarning(lcDb) << "tcDbController::UpdateVisibility remove rows failed";
        return false;
    }
    tcDbBatch rows(m_db,
                   QStringLiteral("INSERT INTO Visibility ([SquareId], [DstId], [Yes], [SrcId]) "
                                  "VALUES (?, ?, ?, ?)"),
                   kVisibilityColumns);
    // Both lists go into the same batch, and Exec writes them together.
    AddVisibilityRows(rows, record.dstId, 1, record.visibleSrcIds);
    AddVisibilityRows(rows, record.dstId, 0, record.notVisibleSrcIds);
    if (!rows.Exec()) {
        qCWarning(lcDb) << "tcDbController::UpdateVisibility Unable to insert record.";
        return false;
    }
    if (!transaction.Commit()) {
        qCWarning(lcDb) << "tcDbController::UpdateVisibility submit all failed";
        return false;
    }
    return true;
}

// An empty list was stored as source 0, so it reads back as a single 0 with the result true. False
// means that the destination has no row of that Yes value, or that the query failed.
bool tcDbVisibility::GetVisibleSrcIds(uint32_t dstId, uint32_t yes, std::vector<uint32_t>& srcIds)
{
    srcIds.clear();
    QSqlQuery query(m_db);
    if (DbExec(query,
               QStringLiteral("SELECT [SrcId] FROM Visibility WHERE [DstId]=? AND [Yes]=? "
                              "ORDER BY [ID]"),
               {DbU32(dstId), DbU32(yes)}))
        srcIds = ReadIds(query);
    return !srcIds.empty();
}

bool tcDbVisibility::UpdateAes67Visible(uint32_t direction, uint32_t id, bool visible)
{
    const QString table = Aes67Table(direction);
    // Looks for the signal's first row by [ID], the same one IsAes67Visible reads, so a mark set
    // here is the mark seen there.
    const QVariant rowId = DbFirstValue(
        m_db, QStringLiteral("SELECT [ID] FROM %1 WHERE [SigId]=? ORDER BY [ID]").arg(table),
        {DbU32(id)}, QStringLiteral("ID"));
    // In the order of the first three placeholders of both statements; the update adds the row's
    // [ID] as the fourth.
    const QVariantList values{SigIdUnit(id), DbU32(id), visible ? 1 : 0};
    QSqlQuery query(m_db);
    if (rowId.isNull())
        return DbExec(
            query,
            QStringLiteral("INSERT INTO %1 ([SquareId], [SigId], [Visible]) VALUES (?, ?, ?)")
                .arg(table),
            values);
    return DbExec(query,
                  QStringLiteral("UPDATE %1 SET [SquareId]=?, [SigId]=?, [Visible]=? WHERE [ID]=?")
                      .arg(table),
                  QVariantList(values) << rowId);
}

// The result is true whatever the deletion did, so it can't serve as a check.
bool tcDbVisibility::ClearAes67Visible(uint32_t direction, uint32_t unit)
{
    DbClearRows(m_db, Aes67Table(direction), unit);
    return true;
}

bool tcDbVisibility::IsAes67Visible(uint32_t direction, uint32_t id)
{
    const QVariant visible =
        DbFirstValue(m_db,
                     QStringLiteral("SELECT [Visible] FROM %1 WHERE [SigId]=? ORDER BY [ID]")
                         .arg(Aes67Table(direction)),
                     {DbU32(id)}, QStringLiteral("Visible"));
    // A signal without a row gives a null value, which counts as not visible.
    return !visible.isNull() && visible.toUInt() != 0;
}

std::vector<uint32_t> tcDbVisibility::GetAes67VisibleIds(uint32_t direction)
{
    QSqlQuery query(m_db);
    // Compares with 1, the value UpdateAes67Visible writes for a visible signal. A failed query
    // gives an empty list, just like a table without visible signals.
    if (!DbExec(query, QStringLiteral("SELECT [SigId] FROM %1 WHERE [Visible]=1 ORDER BY [ID]")
                           .arg(Aes67Table(direction))))
        return {};
    return ReadIds(query);
}

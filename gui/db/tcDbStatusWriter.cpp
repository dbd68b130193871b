/*
 * Stores status changes of single signals and forwards them to the crosspoint dialogs. Each update
 * runs one UPDATE for the signal's row, logs a failure and then calls the notifier whatever the
 * outcome. The longer SrcStatusUpdate builds on the shorter one and then writes the first two
 * stream rows. No transaction ties these statements together, so one can succeed while another
 * fails.
 */
#include "gui/db/tcDbStatusWriter.h"

#include "common/core/SignalId.h"
#include "common/core/TextHelpers.h"
#include "gui/appbase/LogCategories.h"
#include "gui/db/DbStatement.h"
#include "gui/db/tcDbColumn.h"
#include "gui/db/tcDbXpNotifier.h"

#include <QSqlQuery>

namespace {

// The id is logged in hexadecimal, unlike the decimal id in the warning of
// tcDbSignalWriter::UpdateSignal.
void ReportNotUpdated(const char* who, uint32_t id)
{
    qCWarning(lcDb).noquote() << QStringLiteral("Error: %1: Unable to UPDATE signal %2!")
                                     .arg(QLatin1String(who),
                                          QString::fromStdString(HexU32ToStr(id)));
}

} // namespace

// Keeps a reference to the notifier, which must live at least as long as this object.
tcDbStatusWriter::tcDbStatusWriter(const QSqlDatabase& db, const tcDbXpNotifier& notifier)
    : m_db(db), m_notifier(notifier)
{}

bool tcDbStatusWriter::DstStatusUpdate(uint32_t dstId, uint32_t srcId, uint8_t locked,
                                       uint8_t alias) const
{
    QSqlQuery query(m_db);
    // Translator destinations keep no lock or alias.
    const bool written =
        SigIdDeviceType(dstId) == kSigDevTranslator
            ? DbExec(query, QStringLiteral("UPDATE SignalTransDest SET SrcId = ? WHERE SigId = ?"),
                     {DbU32(srcId), DbU32(dstId)})
            : DbExec(query,
                     QStringLiteral(
                         "UPDATE SignalsDest SET SrcId = ?, Locked = ?, Alias = ? WHERE SigId = ?"),
                     {DbU32(srcId), locked, alias, DbU32(dstId)});
    if (!written) {
        ReportNotUpdated("DstStatusUpdate", dstId);
    }
    // The dialogs follow the units even when the table could not.
    m_notifier.DstStatusChanged(dstId, srcId, locked, alias);
    return written;
}

bool tcDbStatusWriter::SrcStatusUpdate(uint32_t srcId, uint32_t lioControlDst, uint8_t alias,
                                       uint32_t stream0, uint32_t streamOffsets) const
{
    QSqlQuery query(m_db);
    // Only the logic control destination and the alias are written here; stream0 and streamOffsets
    // are just handed to the dialogs.
    const bool written = DbExec(
        query, QStringLiteral("UPDATE SignalsSource SET [DstLIOCtrl]=?, [Alias]=? WHERE [SigId]=?"),
        {DbU32(lioControlDst), alias, DbU32(srcId)});
    if (!written) {
        ReportNotUpdated("SrcStatusUpdate", srcId);
    }
    m_notifier.SrcStatusChanged(srcId, lioControlDst, alias, stream0, streamOffsets);
    return written;
}

bool tcDbStatusWriter::SrcStatusUpdate(uint32_t srcId, uint32_t lioControlDst, uint8_t alias,
                                       uint32_t stream0, uint32_t stream1,
                                       uint32_t streamOffsets) const
{
    (void)SrcStatusUpdate(srcId, lioControlDst, alias, stream0, streamOffsets);

    // A failure on stream 0 is remembered, but stream 1 is still tried.
    bool result = true;
    const uint32_t streams[] = {stream0, stream1};
    for (uint32_t index = 0; index < 2; ++index) {
        // Each stream has one byte of streamOffsets, the lowest for stream 0. With 0x0802, stream
        // 0 gets offset 2 and stream 1 gets 8; the upper 16 bits are not used here.
        const uint32_t offset = (streamOffsets >> (8 * index)) & 0xFF;
        QSqlQuery query(m_db);
        // Changes existing rows only. For a source with a single stream the update for Idx 1 finds
        // nothing, which is not an error and adds no row.
        if (!DbExec(query,
                    QStringLiteral("UPDATE Streams SET [Stream]=?, [StreamOffset]=? WHERE "
                                   "[SigId]=? AND [SigDir]=? AND [Idx]=?"),
                    {DbU32(streams[index]), offset, DbU32(srcId), kDbDirSource, index})) {
            ReportNotUpdated("SrcStatusUpdate", srcId);
            result = false;
        }
    }
    return result;
}

#pragma once

#include <QSqlDatabase>

#include <cstdint>

class tcDbXpNotifier;

// Writes the status that units announce for single signals (connected source, lock, alias, logic
// control destination, stream numbers) and passes each change on to the crosspoint dialogs at once,
// even when the table could not take it, so that their grids follow the units without a re-read.
class tcDbStatusWriter
{
public:
    tcDbStatusWriter(const QSqlDatabase& db, const tcDbXpNotifier& notifier);

    // False when the statement failed; a row that does not exist is no failure.
    bool DstStatusUpdate(uint32_t dstId, uint32_t srcId, uint8_t locked, uint8_t alias) const;
    bool SrcStatusUpdate(uint32_t srcId, uint32_t lioControlDst, uint8_t alias, uint32_t stream0,
                         uint32_t streamOffsets) const;
    // Also writes the numbers and offsets of streams 0 and 1.
    bool SrcStatusUpdate(uint32_t srcId, uint32_t lioControlDst, uint8_t alias, uint32_t stream0,
                         uint32_t stream1, uint32_t streamOffsets) const;

private:
    QSqlDatabase m_db;
    const tcDbXpNotifier& m_notifier;
};

#pragma once

#include "common/core/SignalRecords.h"
#include "gui/db/tcDbRow.h"
#include "gui/db/tcSqliteStatement.h"
#include "gui/db/tcStreamRow.h"

#include <QSqlDatabase>
#include <QSqlRecord>

#include <cstdint>
#include <vector>

// Reads signals back one at a time, each with its streams and logic circuits, field by field as
// tcDbSignalFields says. Its statements are prepared once, through SQLite's own interface, so one
// reader serves every look-up of a single signal; it lives as long as the connection and goes
// before it closes (tcDbController::SignalReader). Lists of whole signals are read by
// tcDbSignalListReader, a statement per table.
// Direction 1 is a source in SignalsSource, any other value a destination in SignalsDest.
class tcDbSignalReader
{
public:
    explicit tcDbSignalReader(const QSqlDatabase& db);

    // Fills `record` from `row`, then its streams and logic circuits from their own tables. A
    // destination's streams are replaced, a source's streams and NMOS pairs too (one pair per
    // stream row); circuits without a row keep what the record held. Columns that are not in
    // `row` (GainType, Aes67Vis) leave their fields as they were. False, with `record` untouched,
    // when the record is not of the direction's kind.
    [[nodiscard]] bool FillSignal(const QSqlRecord& row, uint32_t direction, tcSignal& record);
    [[nodiscard]] bool FillSignal(const tcDbRow& row, uint32_t direction, tcSignal& record);

    // The signal with that id. False, with `record` untouched, when it has no row or the record is
    // not of the direction's kind.
    [[nodiscard]] bool GetSignal(uint32_t direction, uint32_t id, tcSignal& record);

    // Every stream row of the direction, in table order.
    [[nodiscard]] std::vector<tcStreamRow> GetStreamRows(uint32_t direction);
    // Every row of the translator destination table, in table order.
    [[nodiscard]] std::vector<tcTransDstRow> GetTransDstRows();

private:
    void Fill(const tcDbRow& row, tcSrcSignal& record);
    void Fill(const tcDbRow& row, uint32_t direction, tcDstSignal& record);
    // Appends the signal's streams in list order, and their NMOS pairs when `pairs` is given.
    void ReadStreams(uint32_t direction, uint32_t id, std::vector<tcSrcStream>& streams,
                     std::vector<tcOptBlob16Pair>* pairs);
    void ReadLios(uint32_t direction, tcSignal& record);

    QSqlDatabase m_db;
    tcSqliteStatement m_sources;
    tcSqliteStatement m_destinations;
    tcSqliteStatement m_streams;
    tcSqliteStatement m_lios;
};

/*
 * Turns rows of the signal tables into signal records, and reads the stream and translator
 * destination tables as plain lists. GetSignal runs the prepared select of its direction and hands
 * the row to FillSignal, which checks the record's kind and lets Fill copy the columns and then
 * fetch streams and logic circuits by the record's id. The prepared statements are members used
 * again by each look-up, while the two list methods run a QSqlQuery of their own.
 */
#include "gui/db/tcDbSignalReader.h"

#include "common/core/SignalId.h"
#include "gui/db/DbSelect.h"
#include "gui/db/DbStatement.h"
#include "gui/db/tcDbColumn.h"
#include "gui/db/tcDbRow.h"
#include "gui/db/tcDbSignalFields.h"
#include "gui/db/tcDbSignalLookups.h"

#include <QVariant>

namespace {

// Compares the record's dynamic type with the direction: for direction 1, a record that is no
// tcSrcSignal gives false. The static_casts in FillSignal rest on this check.
bool IsOfKind(uint32_t direction, const tcSignal& record)
{
    return direction == kDbDirSource ? dynamic_cast<const tcSrcSignal*>(&record) != nullptr
                                     : dynamic_cast<const tcDstSignal*>(&record) != nullptr;
}

} // namespace

// The column lists and sort orders are put into the text here, once; only the values behind the
// question marks change from one look-up to the next.
tcDbSignalReader::tcDbSignalReader(const QSqlDatabase& db)
    : m_db(db), m_sources(db, "GetSignal",
                          QStringLiteral("SELECT %1 FROM SignalsSource WHERE [SigId]=?")
                              .arg(tcDbSignalFields::SignalColumns(kDbDirSource))),
      m_destinations(db, "GetSignal",
                     QStringLiteral("SELECT %1 FROM SignalsDest WHERE [SigId]=?")
                         .arg(tcDbSignalFields::SignalColumns(kDbDirDestination))),
      m_streams(db, "ReadStreams",
                QStringLiteral("SELECT %1 FROM Streams WHERE [SigDir]=? AND [SigId]=? AND "
                               "[SigSubGrp]=? ORDER BY %2")
                    .arg(tcDbSignalFields::StreamColumns(), tcDbSignalFields::StreamOrder())),
      m_lios(db, "ReadLios",
             QStringLiteral("SELECT %1 FROM LIOs WHERE [SigId]=? AND [SigDir]=? ORDER BY %2")
                 .arg(tcDbSignalFields::LioColumns(), tcDbSignalFields::LioOrder()))
{}

bool tcDbSignalReader::FillSignal(const QSqlRecord& row, uint32_t direction, tcSignal& record)
{
    const tcDbColumns columns(row);
    return FillSignal(tcDbRow(row, columns), direction, record);
}

bool tcDbSignalReader::FillSignal(const tcDbRow& row, uint32_t direction, tcSignal& record)
{
    if (!IsOfKind(direction, record))
        return false;
    if (direction == kDbDirSource)
        Fill(row, static_cast<tcSrcSignal&>(record));
    else
        Fill(row, direction, static_cast<tcDstSignal&>(record));
    return true;
}

void tcDbSignalReader::Fill(const tcDbRow& row, tcSrcSignal& record)
{
    // The columns go in first, because the look-ups below search by record.id as it stands after
    // this step.
    tcDbSignalFields::FillColumns(row, record);
    // Built aside and swapped in whole, each under the stream lock.
    std::vector<tcSrcStream> streams;
    std::vector<tcOptBlob16Pair> pairs;
    // When the stream query fails, both lists stay empty and the record ends up without streams
    // instead of keeping its old ones.
    ReadStreams(kDbDirSource, record.id, streams, &pairs);
    record.SetStreams(streams);
    record.SetBlobPairs(pairs);
    ReadLios(kDbDirSource, record);
}

void tcDbSignalReader::Fill(const tcDbRow& row, uint32_t direction, tcDstSignal& record)
{
    // The direction is passed on as the caller gave it. Any value but 1 reads a destination, yet
    // the stream and circuit rows found are only those stored under exactly that SigDir.
    tcDbSignalFields::FillColumns(row, record);
    // Destination records are not shared between threads: no lock.
    record.streams.clear();
    ReadStreams(direction, record.id, record.streams, nullptr);
    ReadLios(direction, record);
}

void tcDbSignalReader::ReadStreams(uint32_t direction, uint32_t id,
                                   std::vector<tcSrcStream>& streams,
                                   std::vector<tcOptBlob16Pair>* pairs)
{
    // The set number taken from the id must match as well, which works because
    // tcDbSignalRows::StreamRows stores the same SigIdSet(id) with each stream.
    if (!m_streams.Run({DbU32(direction), DbU32(id), DbU32(SigIdSet(id))}))
        return;
    while (m_streams.Next()) {
        const tcDbRow row(m_streams, m_streams.Columns());
        streams.push_back(tcDbSignalFields::StreamOf(row));
        // One pair is added for each stream, so pair n belongs to stream n; StreamRows relies on
        // the same pairing when it writes them back.
        if (pairs != nullptr)
            pairs->push_back(tcDbSignalFields::BlobPairOf(row));
    }
}

void tcDbSignalReader::ReadLios(uint32_t direction, tcSignal& record)
{
    // The values come in the opposite order to ReadStreams: SigId first, then SigDir. Both are
    // numbers, so swapping them would raise no error and simply find the wrong rows.
    if (!m_lios.Run({DbU32(record.id), DbU32(direction)}))
        return;
    while (m_lios.Next())
        tcDbSignalFields::PlaceLio(tcDbRow(m_lios, m_lios.Columns()), record);
}

bool tcDbSignalReader::GetSignal(uint32_t direction, uint32_t id, tcSignal& record)
{
    // Checked before the statement runs, so a wrong kind costs no query. FillSignal checks again
    // because it can also be called directly.
    if (!IsOfKind(direction, record))
        return false;
    tcSqliteStatement& select = direction == kDbDirSource ? m_sources : m_destinations;
    if (!select.Run({DbU32(id)}) || !select.Next())
        return false;
    // The signal's row stays current while FillSignal runs the stream and circuit queries, since
    // those step statements of their own.
    const bool filled = FillSignal(tcDbRow(select, select.Columns()), direction, record);
    // SigId is the key: there is no second row.
    select.Reset();
    return filled;
}

std::vector<tcStreamRow> tcDbSignalReader::GetStreamRows(uint32_t direction)
{
    std::vector<tcStreamRow> rows;
    QSqlQuery query(m_db);
    // The signal's texts come with each stream in the one statement: asking for them stream by
    // stream took most of the time of a large system's stream list. "No signal" has no texts.
    if (!DbSelect(query, "GetStreamRows",
                  QStringLiteral("SELECT Streams.*, sig.[Name] AS SigName, sig.[Location] AS "
                                 "SigLocation FROM Streams LEFT JOIN %1 AS sig ON "
                                 "sig.[SigId]=Streams.[SigId] AND Streams.[SigId]<>? "
                                 "WHERE Streams.[SigDir]=?")
                      .arg(DbSignalTable(direction)),
                  {DbU32(kNoSignal), DbU32(direction)}))
        return rows;
    // Taken once before the loop, as the columns are the same for every row of the result.
    const tcDbColumns columns(query.record());
    while (query.next()) {
        const tcDbRow row(query, columns);
        tcStreamRow& stream = rows.emplace_back();
        stream.type = row.Number<uint32_t>("SigDir");
        stream.id = row.Number<uint32_t>(teDbColumn::SigId);
        // The left join keeps a stream whose signal has no row; its SigName and SigLocation are
        // then NULL, and NameOrUnknown decides what is shown.
        stream.name = tcDbSignalLookups::NameOrUnknown(row.Value("SigName"));
        stream.location = tcDbSignalLookups::NameOrUnknown(row.Value("SigLocation"));
        stream.streamIndex = row.Number<int>("Idx");
        stream.stream = tcDbSignalFields::StreamOf(row);
    }
    return rows;
}

std::vector<tcTransDstRow> tcDbSignalReader::GetTransDstRows()
{
    std::vector<tcTransDstRow> rows;
    QSqlQuery query(m_db);
    if (!DbSelect(query, "GetTransDstRows", QStringLiteral("SELECT * FROM SignalTransDest"), {}))
        return rows;
    const tcDbColumns columns(query.record());
    while (query.next()) {
        const tcDbRow row(query, columns);
        // The values are picked by column, so the order of columns in the table does not matter,
        // but the order here must match the members of tcTransDstRow.
        rows.push_back({row.Number<uint32_t>(teDbColumn::SigId),
                        row.Value(teDbColumn::Name).toString(),
                        row.Number<uint32_t>(teDbColumn::SrcId)});
    }
    return rows;
}

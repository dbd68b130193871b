/*
 * Reads signals and logic circuits by their place in the hardware. ForEachChannel walks a unit's
 * signals and hands each channel in use to a callback, from which the list and the map are built.
 * ReadRemoteLios does the same service for the logic circuits, for one unit or for all. Column
 * positions are resolved once per statement, after it has run, and then serve every row.
 */
#include "gui/db/tcDbCircuitLists.h"

#include "common/core/SignalId.h"
#include "common/core/SignalRecords.h"
#include "gui/db/DbSelect.h"
#include "gui/db/DbStatement.h"
#include "gui/db/tcDbRow.h"
#include "gui/db/tcDbSignalFields.h"
#include "gui/db/tcDbSignalLookups.h"
#include "gui/db/tcDbSignalQueries.h"

#include <QSqlQuery>

namespace {

// By the circuits of channel 1, then 2 and so on up to 8.
tcDbOrdering ByCircuits()
{
    tcDbOrdering ordering(DbAudioCircuitColumn(0));
    for (int channel = 1; channel < int(tcSignal::kChannelCount); ++channel)
        ordering = ordering.Then(DbAudioCircuitColumn(channel));
    return ordering;
}

} // namespace

tcDbCircuitLists::tcDbCircuitLists(const QSqlDatabase& db) : m_db(db) {}

// The order is by signal, not by channel. A signal on circuits 3 and 9 and another on circuit 4
// come out as 3, 9, 4, because a signal's channels stay together. The callback gets a record that
// is reused for the next channel, so it must copy what it keeps.
void tcDbCircuitLists::ForEachChannel(const char* who, uint32_t unit, uint32_t direction,
                                      const tfChannel& channel)
{
    QSqlQuery query(m_db);
    if (!DbSelect(query, who, DbSignalTable(direction),
                  tcDbCondition::Equals(teDbColumn::SquareId, unit), ByCircuits()))
        return;
    const tcDbColumns columns(query.record());
    while (query.next()) {
        const tcDbRow row(query, columns);
        tcCircuitSigRec record;
        record.id = row.Number<uint32_t>(teDbColumn::SigId);
        record.name = row.Value(teDbColumn::Name).toString();
        record.width = row.Number<uint8_t>(teDbColumn::Width);
        // False for destinations, whose table has no such column.
        record.aesDetect = row.Flag(teDbColumn::AESDetect);
        // Id, name, width and AES flag stay the same for the row; card and circuit are overwritten
        // per channel. All channel columns are checked whatever the width, and a channel missing
        // either its card or its circuit is passed over.
        for (int index = 0; index < int(tcSignal::kChannelCount); ++index) {
            record.card = row.Number<uint32_t>(DbAudioCardColumn(index));
            record.circuit = row.Number<uint32_t>(DbAudioCircuitColumn(index));
            if (record.card != kSigNoCard && record.circuit != kSigNoCircuit)
                channel(record);
        }
    }
}

void tcDbCircuitLists::GetSquareSignalsByCircuit(uint32_t unit, uint32_t direction,
                                                 std::vector<tcCircuitSigRec>& out)
{
    out.clear();
    ForEachChannel("GetSquareSignalsByCircuit", unit, direction,
                   [&out](const tcCircuitSigRec& record) { out.push_back(record); });
}

std::map<uint32_t, tcCircuitSigRec> tcDbCircuitLists::GetSquareCircuitMap(uint32_t unit,
                                                                          uint32_t direction)
{
    std::map<uint32_t, tcCircuitSigRec> circuits;
    ForEachChannel(
        "GetSquareCircuitMap", unit, direction,
        [&circuits](const tcCircuitSigRec& record) { circuits[record.circuit] = record; });
    return circuits;
}

// The rows give only an id and a direction, so each signal is fetched by a look-up of its own.
// When the statement fails, the list is left as it was.
bool tcDbCircuitLists::GetLiosByCircuit(uint32_t remoteUnit, uint32_t card, uint32_t circuit,
                                        std::vector<tcSigDbRec>& items)
{
    QSqlQuery query(m_db);
    if (!DbSelect(query, "GetLiosByCircuit",
                  QStringLiteral("SELECT [SigId],[SigDir] FROM LIOs WHERE [RemoteSquare]=? AND "
                                 "[Card]=? AND [Circuit]=?"),
                  {DbU32(remoteUnit), DbU32(card), DbU32(circuit)}))
        return false;
    const tcDbColumns columns(query.record());
    const tcDbSignalLookups lookups(m_db);
    bool read = false;
    while (query.next()) {
        // The entry is added before the look-up, so the list grows by one per row whatever the
        // look-up answers.
        tcSigDbRec& item = items.emplace_back();
        const tcDbRow row(query, columns);
        read = lookups.GetDBSignalItem(row.Number<uint32_t>("SigDir"),
                                       row.Number<uint32_t>(teDbColumn::SigId), item);
    }
    return read;
}

// Both joins are outer joins, so a logic circuit whose signal has no row is kept, with a null
// name. The direction test sits in the join conditions, so at most one of the two tables supplies
// the name; IS NOT 1 also matches a null direction, which a plain inequality would not. The rowid
// settles the order within one circuit.
std::vector<tcLioDbRec> tcDbCircuitLists::ReadRemoteLios(const char* who, const QString& where,
                                                         const QVariantList& values)
{
    // The signals' names come with the rows: a look-up per row would cost a statement each.
    static const QString kStatement = QStringLiteral(
        "SELECT L.*, COALESCE(S.[Name], D.[Name]) AS SigName FROM LIOs AS L "
        "LEFT JOIN SignalsSource AS S ON L.[SigDir]=1 AND S.[SigId]=L.[SigId] "
        "LEFT JOIN SignalsDest AS D ON L.[SigDir] IS NOT 1 AND D.[SigId]=L.[SigId]%1 "
        "ORDER BY L.[Circuit], L.rowid");
    std::vector<tcLioDbRec> lios;
    QSqlQuery query(m_db);
    // The condition goes in after the last join condition and needs its own leading space; an
    // empty one leaves the statement unfiltered.
    if (!DbSelect(query, who, kStatement.arg(where.isEmpty() ? QString() : " WHERE " + where),
                  values))
        return lios;
    const tcDbColumns columns(query.record());
    while (query.next()) {
        const tcDbRow row(query, columns);
        const tcSigLio lio = tcDbSignalFields::LioOf(row);
        // Unused entries are dropped here, after reading, so the statement can return more rows
        // than the result holds.
        if (lio.inUse == 0)
            continue;
        tcLioDbRec& record = lios.emplace_back();
        record.lio = lio;
        record.direction = row.Number<uint32_t>("SigDir");
        record.id = row.Number<uint32_t>(teDbColumn::SigId);
        record.name = tcDbSignalLookups::NameOrUnknown(row.Value("SigName"));
    }
    return lios;
}

std::vector<tcLioDbRec> tcDbCircuitLists::GetRemoteLios(uint32_t unit)
{
    return ReadRemoteLios("GetRemoteLios", QStringLiteral("L.[RemoteSquare]=?"), {DbU32(unit)});
}

std::map<uint32_t, std::vector<tcLioDbRec>> tcDbCircuitLists::GetRemoteLiosByUnit()
{
    std::map<uint32_t, std::vector<tcLioDbRec>> units;
    // The statement's order is by circuit across all units, and appending keeps it, so each unit's
    // list is sorted by circuit as well. Units without a logic circuit in use get no key.
    for (tcLioDbRec& record : ReadRemoteLios("GetRemoteLiosByUnit", {}, {}))
        units[record.lio.remoteUnit].push_back(std::move(record));
    return units;
}

// A destination's row names its source in SrcId, so one condition on the destination table finds
// everything the source feeds.
std::vector<tcSigDbRec> tcDbCircuitLists::GetConnectedDstItems(uint32_t srcId)
{
    return tcDbSignalQueries(m_db).GetSignalItems(
        kDbDirDestination,
        tcDbCondition::And(tcDbCondition::Equals(teDbColumn::SrcId, srcId),
                           tcDbCondition::NotEquals(teDbColumn::SigGrp, kSigDevTranslator)),
        {});
}

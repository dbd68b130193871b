/*
 * Reads lists of signals from the system database by condition and ordering, in the form the
 * caller needs: full records, items, or bare ids. Full records come from tcDbSignalListReader; the
 * other lists are read here, with the selected columns cut down where a few suffice. Connection
 * queries share one SQL fragment, kFedBySourceOnItsUnit, whose bound values must accompany it in
 * the same order. The searches by circuit find the id first and leave loading the row to
 * tcDbSignalLookups. In the queries run here, a failed SELECT looks like one that matched nothing.
 */
#include "gui/db/tcDbSignalQueries.h"

#include "common/core/MeterChannels.h"
#include "common/core/SignalId.h"
#include "gui/db/DbSelect.h"
#include "gui/db/DbStatement.h"
#include "gui/db/tcDbRow.h"
#include "gui/db/tcDbSignalFields.h"
#include "gui/db/tcDbSignalListReader.h"
#include "gui/db/tcDbSignalLookups.h"

#include <QSqlQuery>
#include <QStringList>

#include <unordered_set>

namespace {

// The ids in the first column of every row, stored as unsigned numbers.
std::vector<uint32_t> FirstColumn(QSqlQuery& query)
{
    std::vector<uint32_t> ids;
    // The 64-bit step keeps ids above 2147483647 intact. Row order and duplicates are preserved; a
    // caller that wants distinct ids must remove the repeats itself.
    while (query.next())
        ids.push_back(static_cast<uint32_t>(query.value(0).toLongLong()));
    return ids;
}

// A destination of SignalsDest connected to a source that its unit holds: a row of SignalsSource
// with that id whose SquareId is the unit the id names. An id divided by the first id of unit 1
// is its unit, the lower fields falling away; the divisor is bound, made by SignalId.h.
const QString kFedBySourceOnItsUnit = QStringLiteral(
    "[SrcId]<>? AND EXISTS (SELECT 1 FROM SignalsSource AS s WHERE s.[SigId]=SignalsDest.[SrcId] "
    "AND s.[SquareId]=SignalsDest.[SrcId]/?)");

QVariantList FedBySourceOnItsUnitValues()
{
    return {DbU32(kNoSignal), DbU32(MakeSigId(1, 0, 0, 0))};
}

// A location as the meters see it, built from a signal row.
tcSigLocation LocationOf(const tcDbRow& row, uint32_t direction)
{
    tcSigLocation location;
    location.direction = static_cast<uint8_t>(direction);
    location.id = row.Number<uint32_t>(teDbColumn::SigId);
    // An alias is located under the id of its base signal, any other signal under its own.
    location.effectiveId =
        row.Flag(teDbColumn::Alias) ? row.Number<uint32_t>(teDbColumn::AliasBase) : location.id;
    // The card of the first channel stands for the whole signal, while the circuits are read for
    // each channel.
    location.card = row.Number<uint8_t>(teDbColumn::Aud1Card);
    for (int channel = 0; channel < int(location.circuits.size()); ++channel)
        location.circuits[size_t(channel)] = row.Number<uint16_t>(DbAudioCircuitColumn(channel));
    // The direction is tested first because LocationColumns does not select Silence for sources.
    location.silence = direction != kDbDirSource && row.Flag(teDbColumn::Silence);
    return location;
}

// What LocationOf reads, beside the id, name and width: every column of a large table takes twice
// as long to read as the items made of it.
QString LocationColumns(uint32_t direction)
{
    // This list must stay in step with LocationOf and with GetSignalItemsWithCircuits: a column
    // read there but not named here is not in the result. The channel count comes from the same
    // array that LocationOf fills, so the two loops cover the same circuits.
    QStringList names;
    std::vector<teDbColumn> columns{teDbColumn::SigId, teDbColumn::Name,      teDbColumn::Width,
                                    teDbColumn::Alias, teDbColumn::AliasBase, teDbColumn::Aud1Card};
    for (int channel = 0; channel < int(tcSigLocation().circuits.size()); ++channel)
        columns.push_back(DbAudioCircuitColumn(channel));
    if (direction != kDbDirSource)
        columns.push_back(teDbColumn::Silence);
    for (const teDbColumn column : columns)
        names << QStringLiteral("[%1]").arg(DbColumnName(column));
    return names.join(QStringLiteral(", "));
}

// A row with a card and one of the first two circuits must lie where the unit meters signals; a
// row without them is taken as it is.
bool HasUsableCircuits(const tcSigLocation& location)
{
    // For example, a row with a card but with neither of its first two circuits set counts as not
    // placed and is accepted without the IsValid check.
    const bool placed = location.card != kSigNoCard && (location.circuits[0] != kSigNoCircuit ||
                                                        location.circuits[1] != kSigNoCircuit);
    return !placed || tcSigLocation::IsValid(location);
}

} // namespace

tcDbSignalQueries::tcDbSignalQueries(const QSqlDatabase& db) : m_db(db) {}

std::vector<tcSrcSignal> tcDbSignalQueries::GetSrcSignals(const tcDbCondition& condition,
                                                          const tcDbOrdering& ordering)
{
    // An empty condition is passed on to the reader here, whereas GetSrcSignalList answers it with
    // an empty list.
    return tcDbSignalListReader(m_db).ReadSources(condition, ordering, "GetSrcSignals");
}

std::vector<tcDstSignal> tcDbSignalQueries::GetDstSignals(const tcDbCondition& condition,
                                                          const tcDbOrdering& ordering)
{
    return tcDbSignalListReader(m_db).ReadDestinations(condition, ordering, "GetDstSignals");
}

std::vector<tcSrcSignal> tcDbSignalQueries::GetSrcSignalList(const tcDbCondition& condition,
                                                             const tcDbOrdering& ordering)
{
    // An empty condition means that nothing was chosen. Without this test it would reach the
    // reader as a query with no restriction.
    if (condition.IsEmpty())
        return {};
    return tcDbSignalListReader(m_db).ReadSources(condition, ordering, "GetSrcSignalList");
}

std::vector<tcDstSignal> tcDbSignalQueries::GetDstSignalList(const tcDbCondition& condition,
                                                             const tcDbOrdering& ordering)
{
    // The same rule as in GetSrcSignalList: no condition, no signals.
    if (condition.IsEmpty())
        return {};
    return tcDbSignalListReader(m_db).ReadDestinations(condition, ordering, "GetDstSignalList");
}

std::vector<tcSigDbRec> tcDbSignalQueries::GetSignalItems(uint32_t direction,
                                                          const tcDbCondition& condition,
                                                          const tcDbOrdering& ordering)
{
    std::vector<tcSigDbRec> items;
    QSqlQuery query(m_db);
    if (!DbSelect(query, "GetSignalItems", DbSignalTable(direction), condition, ordering))
        return items;
    // The column positions are worked out once from the result's record, after the SELECT has
    // succeeded, and then serve every row.
    const tcDbColumns columns(query.record());
    while (query.next())
        tcDbSignalFields::FillItem(tcDbRow(query, columns), direction, items.emplace_back());
    return items;
}

std::vector<tcSigDbRec> tcDbSignalQueries::GetSignalNames(uint32_t direction,
                                                          const tcDbCondition& condition,
                                                          const tcDbOrdering& ordering)
{
    std::vector<tcSigDbRec> items;
    QSqlQuery query(m_db);
    // Only two columns are fetched, and the loop reads them by position, so the order in this text
    // must match value(0) and value(1). The other fields of the items keep their defaults; use
    // GetSignalItems where more is needed.
    if (!DbSelect(query, "GetSignalNames", DbSignalTable(direction), condition, ordering,
                  QStringLiteral("[SigId], [Name]")))
        return items;
    while (query.next()) {
        tcSigDbRec& item = items.emplace_back();
        item.id = query.value(0).toUInt();
        item.direction = direction;
        item.name = query.value(1).toString();
    }
    return items;
}

std::vector<tcSigDbRec>
tcDbSignalQueries::GetSignalItemsWithCircuits(uint32_t direction, const tcDbCondition& condition,
                                              const tcDbOrdering& ordering)
{
    std::vector<tcSigDbRec> items;
    QSqlQuery query(m_db);
    if (!DbSelect(query, "GetSignalItemsWithCircuits", DbSignalTable(direction), condition,
                  ordering, LocationColumns(direction)))
        return items;
    const tcDbColumns columns(query.record());
    while (query.next()) {
        const tcDbRow row(query, columns);
        // Logic-only signals have no audio to show.
        if (row.Number<uint32_t>(teDbColumn::Width) == 0 ||
            !HasUsableCircuits(LocationOf(row, direction)))
            continue;
        tcSigDbRec& item = items.emplace_back();
        item.id = row.Number<uint32_t>(teDbColumn::SigId);
        item.direction = direction;
        item.name = row.Value(teDbColumn::Name).toString();
    }
    return items;
}

std::vector<uint32_t> tcDbSignalQueries::ReadIds(const char* who, const QString& text,
                                                 const QVariantList& values)
{
    // Takes a complete statement whose first column is the id. The values are bound to its
    // question marks, so their order has to follow the text.
    QSqlQuery query(m_db);
    if (!DbSelect(query, who, text, values))
        return {};
    return FirstColumn(query);
}

std::vector<uint32_t> tcDbSignalQueries::GetSignalIds(uint32_t direction,
                                                      const tcDbCondition& condition,
                                                      const tcDbOrdering& ordering)
{
    QSqlQuery query(m_db);
    if (!DbSelect(query, "GetSignalIds", DbSignalTable(direction), condition, ordering,
                  QStringLiteral("[SigId]")))
        return {};
    return FirstColumn(query);
}

std::vector<uint32_t> tcDbSignalQueries::GetConnectedIds(bool sources, const tcDbOrdering& ordering)
{
    // Destinations are the rows of SignalsDest that satisfy the shared fragment, so one whose
    // source is missing from the source table is left out.
    if (!sources) {
        return ReadIds("GetConnectedIds",
                       QStringLiteral("SELECT [SigId] FROM SignalsDest WHERE ") +
                           kFedBySourceOnItsUnit + DbOrderBy(ordering),
                       FedBySourceOnItsUnitValues());
    }
    // Selecting from SignalsSource with IN yields a source row once, however many destinations it
    // feeds. The ordering stands outside the subquery and therefore sorts by columns of the source
    // table.
    return ReadIds("GetConnectedIds",
                   QStringLiteral("SELECT [SigId] FROM SignalsSource WHERE [SigId] IN (SELECT "
                                  "[SrcId] FROM SignalsDest WHERE ") +
                       kFedBySourceOnItsUnit + QLatin1Char(')') + DbOrderBy(ordering),
                   FedBySourceOnItsUnitValues());
}

std::vector<uint32_t> tcDbSignalQueries::GetDstsBySrc(const std::vector<uint32_t>& sources,
                                                      const tcDbOrdering& ordering)
{
    // Only the stored SrcId is compared. Unlike GetConnectedIds, this does not ask whether the
    // source exists on its unit.
    return GetSignalIds(kDbDirDestination, tcDbCondition::AnyOf(teDbColumn::SrcId, sources),
                        ordering);
}

std::vector<uint32_t> tcDbSignalQueries::GetSrcsOfDsts(const std::vector<uint32_t>& destinations,
                                                       const tcDbOrdering& ordering)
{
    const tcDbCondition chosen = tcDbCondition::AnyOf(teDbColumn::SigId, destinations);
    // The parentheses keep an OR inside the chosen condition from escaping the AND that follows.
    // The values are joined in the same sequence as the texts: first those of the condition, then
    // the two of the fragment. The ordering applies to the destinations, since the rows come from
    // SignalsDest.
    const std::vector<uint32_t> fed = ReadIds(
        "GetSrcsOfDsts",
        QStringLiteral("SELECT [SrcId] FROM SignalsDest WHERE (%1) AND ").arg(chosen.Text()) +
            kFedBySourceOnItsUnit + DbOrderBy(ordering),
        chosen.Values() + FedBySourceOnItsUnitValues());
    std::vector<uint32_t> sources;
    // Several destinations may share a source. The set only remembers what was seen, while the
    // vector keeps the order of first appearance: 7, 5, 7, 9 becomes 7, 5, 9.
    std::unordered_set<uint32_t> seen;
    for (const uint32_t source : fed) {
        if (seen.insert(source).second)
            sources.push_back(source);
    }
    return sources;
}

std::vector<uint32_t> tcDbSignalQueries::GetTransDstSrcIds(uint32_t unit)
{
    // Unconnected translator destinations are excluded by the 0xFFFF test. A source that feeds two
    // translator destinations of the unit appears twice, the two next to each other because of the
    // sorting.
    return ReadIds("GetTransDstSrcIds",
                   QStringLiteral("SELECT [SrcId] FROM SignalTransDest WHERE [SquareId]=? AND "
                                  "[SrcId]<>? ORDER BY [SrcId]"),
                   {DbU32(unit), DbU32(kNoSignal)});
}

tcDbCondition tcDbSignalQueries::UsesCircuit(uint32_t unit, uint32_t card, uint32_t circuit)
{
    tcDbCondition anyChannel;
    for (int channel = 0; channel < int(tcSignal::kChannelCount); ++channel) {
        // Card and circuit must match in the same channel. A signal with one channel on card 2,
        // circuit 4 and another on card 3, circuit 5 does not use card 2, circuit 5.
        const tcDbCondition uses =
            tcDbCondition::And(tcDbCondition::Equals(DbAudioCardColumn(channel), card),
                               tcDbCondition::Equals(DbAudioCircuitColumn(channel), circuit));
        // The first channel replaces the empty starting condition, so that one never becomes part
        // of an Or.
        anyChannel = channel == 0 ? uses : tcDbCondition::Or(anyChannel, uses);
    }
    // The unit is joined last, around the whole group of channels, so that it restricts every
    // alternative and not just one.
    return tcDbCondition::And(tcDbCondition::Equals(teDbColumn::SquareId, unit), anyChannel);
}

bool tcDbSignalQueries::GetDBSignalItemByCircuit(uint32_t direction, uint32_t unit, uint32_t card,
                                                 uint32_t circuit, tcSigDbRec& item)
{
    QSqlQuery query(m_db);
    // Takes the first row the database returns, alias or not; GetSignalByCircuit is the variant
    // that passes over aliases. The item is not touched when no row matches.
    if (!DbSelect(query, "GetDBSignalItemByCircuit", DbSignalTable(direction),
                  UsesCircuit(unit, card, circuit), {}, QStringLiteral("[SigId]")) ||
        !query.next())
        return false;
    const tcDbColumns columns(query.record());
    return tcDbSignalLookups(m_db).GetDBSignalItem(
        direction, tcDbRow(query, columns).Number<uint32_t>(teDbColumn::SigId), item);
}

bool tcDbSignalQueries::GetSignalByCircuit(uint32_t direction, uint32_t unit, uint32_t card,
                                           uint32_t circuit, tcSigDbRec& item)
{
    QSqlQuery query(m_db);
    // Several signals can use one circuit when aliases share it with their base, so the base id is
    // fetched as well and the rows are tried in turn.
    if (!DbSelect(query, "GetSignalByCircuit", DbSignalTable(direction),
                  UsesCircuit(unit, card, circuit), {}, QStringLiteral("[SigId],[AliasBase]")))
        return false;
    const tcDbColumns columns(query.record());
    const tcDbSignalLookups lookups(m_db);
    while (query.next()) {
        const tcDbRow row(query, columns);
        const uint32_t id = row.Number<uint32_t>(teDbColumn::SigId);
        // Loaded into a local record so that the caller's item changes only when a signal is
        // accepted.
        tcSigDbRec found;
        if (!lookups.GetDBSignalItem(direction, id, found))
            return false;
        const uint32_t aliasBase = row.Number<uint32_t>(teDbColumn::AliasBase);
        // An AliasBase of 0 or of the signal's own id marks a signal that stands for itself. If
        // 00C00012 names 00C00011 as its base, it is skipped and the search goes on to the next
        // row.
        if (aliasBase != 0 && aliasBase != id)
            continue;
        item = found;
        return true;
    }
    // Reached when no row matched or each one was an alias of another signal; the item is then
    // unchanged.
    return false;
}

QString tcDbSignalQueries::GetSignalWidthText(uint32_t direction, uint32_t id)
{
    tcSigDbRec item;
    item.id = id;
    item.direction = direction;
    // -1 for 0xFFFF and for a missing row: a width without a name.
    item.width = static_cast<uint32_t>(tcDbSignalLookups(m_db).GetSignalWidth(direction, id));
    // Cast to unsigned, -1 becomes 4294967295, which matches none of the named widths, so the text
    // is "<unknown>".
    return tcDbSignalLookups::GetWidthName(item);
}

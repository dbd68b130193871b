#include "gui/db/tcDbSignalListReader.h"

#include "gui/db/DbSelect.h"
#include "gui/db/DbStatement.h"
#include "gui/db/tcDbColumn.h"
#include "gui/db/tcDbRow.h"
#include "gui/db/tcDbSignalFields.h"

#include <QSqlQuery>

#include <cstddef>
#include <optional>
#include <unordered_map>

namespace {

// Where the records of a list sit by id. The table's key keeps ids apart, so each has one record
// in all but rows no writer makes; there the records of one id are chained, and each gets the
// parts of its id, as reading it alone would give it.
class tcRecordIndex
{
public:
    template <class tRecord>
    explicit tcRecordIndex(const std::vector<tRecord>& records) : m_next(records.size(), kNone)
    {
        m_first.reserve(records.size());
        // From the back, so that each chain runs in list order.
        for (size_t position = records.size(); position-- > 0;) {
            const auto [first, added] = m_first.try_emplace(records[position].id, position);
            if (!added) {
                m_next[position] = first->second;
                first->second = position;
            }
        }
    }

    // Calls `visit` with the position of every record of that id. A signal's rows come together,
    // so the last id found is kept.
    template <class tfVisit>
    void ForEach(uint32_t id, const tfVisit& visit) const
    {
        if (!m_last || m_last->first != id) {
            const auto found = m_first.find(id);
            if (found == m_first.end())
                return;
            m_last = *found;
        }
        for (size_t position = m_last->second; position != kNone; position = m_next[position])
            visit(position);
    }

private:
    static constexpr size_t kNone = static_cast<size_t>(-1);

    std::unordered_map<uint32_t, size_t> m_first;
    std::vector<size_t> m_next;
    mutable std::optional<std::pair<uint32_t, size_t>> m_last;
};

// The signal rows that meet the condition, in the ordering, each read into a default record.
template <class tRecord>
std::vector<tRecord> ReadRows(const QSqlDatabase& db, uint32_t direction,
                              const tcDbCondition& condition, const tcDbOrdering& ordering,
                              const char* who)
{
    std::vector<tRecord> records;
    // Records are copied under the stream lock when the vector grows, so room for all is made
    // first. A count that fails makes no room; the statement below then says why.
    QSqlQuery count(db);
    QString text = QStringLiteral("SELECT COUNT(*) FROM %1").arg(DbSignalTable(direction));
    if (!condition.IsEmpty())
        text += QStringLiteral(" WHERE ") + condition.Text();
    if (DbExec(count, text, condition.Values()) && count.next())
        records.reserve(size_t(count.value(0).toLongLong()));
    QSqlQuery query(db);
    if (!DbSelect(query, who, DbSignalTable(direction), condition, ordering,
                  tcDbSignalFields::SignalColumns(direction)))
        return records;
    const tcDbColumns columns(query.record());
    while (query.next())
        tcDbSignalFields::FillColumns(tcDbRow(query, columns), records.emplace_back());
    return records;
}

// A table of a signal's parts and how its rows are read.
struct tcPartTable
{
    // Names the statement in its warning.
    const char* who;
    const char* table;
    QString columns;
    // Of one signal's rows.
    QString order;
    // A key that starts with SigId is walked signal by signal when the signals are named through
    // their table, so the rows come in order without a sort; one that starts with SigDir is in
    // order as it is.
    bool keyStartsWithSigId;
};

const tcPartTable kStreams = {"ReadStreams", "Streams", tcDbSignalFields::StreamColumns(),
                              tcDbSignalFields::StreamOrder(), false};
const tcPartTable kLios = {"ReadLios", "LIOs", tcDbSignalFields::LioColumns(),
                           tcDbSignalFields::LioOrder(), true};

// Calls `row` with every row of the parts table that belongs to a signal of the direction meeting
// the condition, a signal's rows together in their order, and the position of each record it may
// belong to. False, after the warning, when the statement failed.
template <class tfRow>
bool ForEachPartRow(const QSqlDatabase& db, const tcPartTable& parts, uint32_t direction,
                    const tcDbCondition& condition, const tcRecordIndex& records, const tfRow& row)
{
    QString text = QStringLiteral("SELECT %1 FROM %2 WHERE [SigDir]=?")
                       .arg(parts.columns, QLatin1String(parts.table));
    QVariantList values{DbU32(direction)};
    if (!condition.IsEmpty() || parts.keyStartsWithSigId) {
        text +=
            QStringLiteral(" AND [SigId] IN (SELECT [SigId] FROM %1").arg(DbSignalTable(direction));
        if (!condition.IsEmpty()) {
            text += QStringLiteral(" WHERE ") + condition.Text();
            values += condition.Values();
        }
        text += QLatin1Char(')');
    }
    text += QStringLiteral(" ORDER BY [SigId],") + parts.order;
    QSqlQuery query(db);
    if (!DbSelect(query, parts.who, text, values))
        return false;
    const tcDbColumns positions(query.record());
    while (query.next()) {
        const tcDbRow part(query, positions);
        records.ForEach(part.Number<uint32_t>(teDbColumn::SigId),
                        [&](size_t position) { row(part, position); });
    }
    return true;
}

template <class tRecord>
void ReadLios(const QSqlDatabase& db, uint32_t direction, const tcDbCondition& condition,
              const tcRecordIndex& index, std::vector<tRecord>& records)
{
    static_cast<void>(ForEachPartRow(db, kLios, direction, condition, index,
                                     [&records](const tcDbRow& row, size_t position) {
                                         tcDbSignalFields::PlaceLio(row, records[position]);
                                     }));
}

} // namespace

tcDbSignalListReader::tcDbSignalListReader(const QSqlDatabase& db) : m_db(db) {}

std::vector<tcSrcSignal> tcDbSignalListReader::ReadSources(const tcDbCondition& condition,
                                                           const tcDbOrdering& ordering,
                                                           const char* who) const
{
    std::vector<tcSrcSignal> records =
        ReadRows<tcSrcSignal>(m_db, kDbDirSource, condition, ordering, who);
    if (records.empty())
        return records;
    const tcRecordIndex index(records);

    // Built aside and swapped in whole, each under the stream lock; a source without stream rows
    // ends with none.
    std::vector<std::vector<tcSrcStream>> streams(records.size());
    std::vector<std::vector<tcOptBlob16Pair>> pairs(records.size());
    static_cast<void>(ForEachPartRow(
        m_db, kStreams, kDbDirSource, condition, index, [&](const tcDbRow& row, size_t position) {
            if (!tcDbSignalFields::IsStreamOf(row, records[position].id))
                return;
            streams[position].push_back(tcDbSignalFields::StreamOf(row));
            pairs[position].push_back(tcDbSignalFields::BlobPairOf(row));
        }));
    for (size_t position = 0; position < records.size(); ++position) {
        records[position].SetStreams(streams[position]);
        records[position].SetBlobPairs(pairs[position]);
    }
    ReadLios(m_db, kDbDirSource, condition, index, records);
    return records;
}

std::vector<tcDstSignal> tcDbSignalListReader::ReadDestinations(const tcDbCondition& condition,
                                                                const tcDbOrdering& ordering,
                                                                const char* who) const
{
    std::vector<tcDstSignal> records =
        ReadRows<tcDstSignal>(m_db, kDbDirDestination, condition, ordering, who);
    if (records.empty())
        return records;
    const tcRecordIndex index(records);

    // Destination records are not shared between threads: no lock.
    for (tcDstSignal& record : records)
        record.streams.clear();
    static_cast<void>(
        ForEachPartRow(m_db, kStreams, kDbDirDestination, condition, index,
                       [&records](const tcDbRow& row, size_t position) {
                           if (tcDbSignalFields::IsStreamOf(row, records[position].id))
                               records[position].streams.push_back(tcDbSignalFields::StreamOf(row));
                       }));
    ReadLios(m_db, kDbDirDestination, condition, index, records);
    return records;
}

#include "gui/db/tcDbSignalListReader.h"

#include "gui/db/DbSelect.h"
#include "gui/db/DbStatement.h"
#include "gui/db/tcDbColumn.h"
#include "gui/db/tcDbRow.h"
#include "gui/db/tcDbSignalFields.h"
#include "gui/db/tcSqliteStatement.h"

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

// The signal rows that meet the condition, in the ordering, each read into a default record; none
// when a statement failed.
template <class tRecord>
std::vector<tRecord> ReadRows(const QSqlDatabase& db, uint32_t direction,
                              const tcDbCondition& condition, const tcDbOrdering& ordering,
                              const char* who)
{
    std::vector<tRecord> records;
    // Records are copied under the stream lock when the vector grows, so room for all is made
    // first. The count fails where the rows would, with the same warning.
    const QString table = DbSignalTable(direction);
    tcSqliteStatement count(db, who,
                            DbSelectText(table, condition, {}, QStringLiteral("COUNT(*)")));
    if (!count.Run(condition.Values()) || !count.Next())
        return records;
    records.reserve(size_t(count.Number(0)));
    count.Reset();

    tcSqliteStatement rows(
        db, who,
        DbSelectText(table, condition, ordering, tcDbSignalFields::SignalColumns(direction)));
    if (!rows.Run(condition.Values()))
        return records;
    while (rows.Next())
        tcDbSignalFields::FillColumns(tcDbRow(rows, rows.Columns()), records.emplace_back());
    if (rows.Failed())
        records.clear();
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

const tcPartTable kStreamParts = {"ReadStreams", "Streams", tcDbSignalFields::StreamColumns(),
                                  tcDbSignalFields::StreamOrder(), false};
const tcPartTable kLioParts = {"ReadLios", "LIOs", tcDbSignalFields::LioColumns(),
                               tcDbSignalFields::LioOrder(), true};

// Calls `row` with every row of the parts table that belongs to a signal of the direction meeting
// the condition, a signal's rows together in their order, and the signal's id. False, after the
// warning, when the statement failed; the rows before a failed step have been passed on.
template <class tfRow>
bool ForEachPartRow(const QSqlDatabase& db, const tcPartTable& table, uint32_t direction,
                    const tcDbCondition& condition, const tfRow& row)
{
    QString text = QStringLiteral("SELECT %1 FROM %2 WHERE [SigDir]=?")
                       .arg(table.columns, QLatin1String(table.table));
    QVariantList values{DbU32(direction)};
    if (!condition.IsEmpty() || table.keyStartsWithSigId) {
        text +=
            QStringLiteral(" AND [SigId] IN (SELECT [SigId] FROM %1").arg(DbSignalTable(direction));
        if (!condition.IsEmpty()) {
            text += QStringLiteral(" WHERE ") + condition.Text();
            values += condition.Values();
        }
        text += QLatin1Char(')');
    }
    text += QStringLiteral(" ORDER BY [SigId],") + table.order;
    tcSqliteStatement parts(db, table.who, text);
    if (!parts.Run(values))
        return false;
    while (parts.Next()) {
        const tcDbRow part(parts, parts.Columns());
        row(part, part.Number<uint32_t>(teDbColumn::SigId));
    }
    return !parts.Failed();
}

template <class tRecord>
void ReadLios(const QSqlDatabase& db, uint32_t direction, const tcDbCondition& condition,
              const tcRecordIndex& index, std::vector<tRecord>& records)
{
    static_cast<void>(
        ForEachPartRow(db, kLioParts, direction, condition, [&](const tcDbRow& row, uint32_t id) {
            index.ForEach(
                id, [&](size_t position) { tcDbSignalFields::PlaceLio(row, records[position]); });
        }));
}

// Gathers the streams and NMOS pairs of sources from their rows, which come signal by signal, and
// sets each source's whole under the stream lock; a source without stream rows ends with none.
class tcSourceStreams
{
public:
    tcSourceStreams(std::vector<tcSrcSignal>& records, const tcRecordIndex& index)
        : m_records(records), m_index(index), m_stored(records.size(), false)
    {}

    void Add(const tcDbRow& row, uint32_t id)
    {
        if (id != m_id) {
            Store();
            m_id = id;
        }
        if (!tcDbSignalFields::IsStreamOf(row, id))
            return;
        m_streams.push_back(tcDbSignalFields::StreamOf(row));
        m_pairs.push_back(tcDbSignalFields::BlobPairOf(row));
    }

    // After the last row.
    void Finish()
    {
        Store();
        for (size_t position = 0; position < m_records.size(); ++position) {
            if (!m_stored[position]) {
                m_records[position].SetStreams({});
                m_records[position].SetBlobPairs({});
            }
        }
    }

private:
    void Store()
    {
        if (!m_id)
            return;
        m_index.ForEach(*m_id, [this](size_t position) {
            m_records[position].SetStreams(m_streams);
            m_records[position].SetBlobPairs(m_pairs);
            m_stored[position] = true;
        });
        m_streams.clear();
        m_pairs.clear();
    }

    std::vector<tcSrcSignal>& m_records;
    const tcRecordIndex& m_index;
    std::vector<bool> m_stored;
    // The signal whose rows are being read.
    std::optional<uint32_t> m_id;
    std::vector<tcSrcStream> m_streams;
    std::vector<tcOptBlob16Pair> m_pairs;
};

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

    tcSourceStreams streams(records, index);
    static_cast<void>(
        ForEachPartRow(m_db, kStreamParts, kDbDirSource, condition,
                       [&streams](const tcDbRow& row, uint32_t id) { streams.Add(row, id); }));
    streams.Finish();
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
    static_cast<void>(ForEachPartRow(
        m_db, kStreamParts, kDbDirDestination, condition, [&](const tcDbRow& row, uint32_t id) {
            if (!tcDbSignalFields::IsStreamOf(row, id))
                return;
            const tcSrcStream stream = tcDbSignalFields::StreamOf(row);
            index.ForEach(id,
                          [&](size_t position) { records[position].streams.push_back(stream); });
        }));
    ReadLios(m_db, kDbDirDestination, condition, index, records);
    return records;
}

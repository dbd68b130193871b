/*
 * Moves signal names, locations and user information between the database and the CSV record list.
 * Export reads both directions by id and joins each signal with its user information. Import looks
 * each record up among the signals read at its start, writes only what differs, and hands changed
 * signals to the caller's send function after the commit. The user information store may be null:
 * export then leaves that text empty, and import handles names and locations only.
 */
#include "gui/signals/tcSigInfoExchange.h"

#include "common/core/TextHelpers.h"
#include "gui/appbase/LogCategories.h"
#include "gui/db/tcDbController.h"
#include "gui/db/tcDbTransaction.h"
#include "gui/signals/tcSigUserInfo.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>

namespace {

// The signals of one direction as one list read gave them, found by id. The list is never resized
// after it is indexed, so the pointers Find gives stay valid as long as the index lives.
template <class tSignal>
class tcSignalIndex
{
public:
    explicit tcSignalIndex(std::vector<tSignal> list) : m_list(std::move(list))
    {
        m_byId.reserve(m_list.size());
        // If an id occurs twice in the list, emplace keeps the first position and ignores the
        // later one.
        for (size_t i = 0; i < m_list.size(); ++i)
            m_byId.emplace(m_list[i].id, i);
    }

    tSignal* Find(uint32_t id)
    {
        const auto found = m_byId.find(id);
        return found != m_byId.end() ? &m_list[found->second] : nullptr;
    }

private:
    std::vector<tSignal> m_list;
    std::unordered_map<uint32_t, size_t> m_byId;
};

// Lets an import skip reading the signals of a direction that none of its records uses.
bool HasType(const std::vector<tcSigInfoCsvRec>& records, uint8_t type)
{
    return std::any_of(records.begin(), records.end(),
                       [type](const tcSigInfoCsvRec& record) { return record.type == type; });
}

void AddRecords(tcSigInfoCsv& list, const std::vector<tcSigDbRec>& items, uint8_t type,
                const std::function<tcString(uint32_t)>& storedInfo)
{
    for (const tcSigDbRec& item : items) {
        tcSigInfoCsvRec record;
        record.type = type;
        record.id = item.id;
        record.name = item.name;
        record.location = item.location;
        record.userInfo = tcSigInfoExchange::CsvUserInfo(storedInfo(item.id));
        list.Add(record);
    }
}

} // namespace

tcSigInfoExchange::tcSigInfoExchange(tcDbController& db, tcSigUserInfo* userInfo)
    : m_db(db), m_userInfo(userInfo)
{}

tcString tcSigInfoExchange::CsvUserInfo(const tcString& stored)
{
    tcString text(stored);
    // A stored "a<br>b" becomes two lines, the form the CSV records hold.
    text.Replace("<br>", "\n");
    return text;
}

tcSigInfoCsv tcSigInfoExchange::BuildExport() const
{
    // Destinations come first, then sources, each group requested in id order; the list keeps the
    // order of adding.
    const tcDbOrdering byId(teDbColumn::SigId);
    tcSigInfoCsv list;
    AddRecords(
        list, m_db.GetSignalItems(tcSigInfoCsvRec::kDst, {}, byId), tcSigInfoCsvRec::kDst,
        [this](uint32_t id) { return m_userInfo ? m_userInfo->GetDstInfo(id) : tcString(); });
    AddRecords(
        list, m_db.GetSignalItems(tcSigInfoCsvRec::kSrc, {}, byId), tcSigInfoCsvRec::kSrc,
        [this](uint32_t id) { return m_userInfo ? m_userInfo->GetSrcInfo(id) : tcString(); });
    return list;
}

tcSigInfoImportResult tcSigInfoExchange::Import(const std::vector<tcSigInfoCsvRec>& records,
                                                const tfSend& send) const
{
    tcSignalIndex<tcSrcSignal> sources(HasType(records, tcSigInfoCsvRec::kSrc)
                                           ? m_db.GetSrcSignals()
                                           : std::vector<tcSrcSignal>());
    tcSignalIndex<tcDstSignal> destinations(HasType(records, tcSigInfoCsvRec::kDst)
                                                ? m_db.GetDstSignals()
                                                : std::vector<tcDstSignal>());
    tcSigInfoImportResult result;
    // Sent once the writes have landed, in the order of the records.
    std::vector<std::pair<const tcSignal*, uint8_t>> written;
    tcDbTransaction transaction(m_db.SystemDb());
    for (const tcSigInfoCsvRec& record : records) {
        const bool source = record.type == tcSigInfoCsvRec::kSrc;
        // The casts give both branches the common base type, which the conditional operator needs.
        tcSignal* signal = source ? static_cast<tcSignal*>(sources.Find(record.id))
                                  : static_cast<tcSignal*>(destinations.Find(record.id));
        if (signal == nullptr) {
            ++(source ? result.sourcesNotFound : result.destinationsNotFound);
            (source ? result.sourcesNotFoundText : result.destinationsNotFoundText) +=
                QString::fromStdString(SigIdToDotted(record.id)) + QStringLiteral("\r\n");
            continue;
        }
        // Counts every record whose signal was found, including one that changes nothing.
        ++(source ? result.sourcesRestored : result.destinationsRestored);

        // Cut to the bounded length before comparing; otherwise an overlong name would differ from
        // the stored one on every import and be written again.
        const std::string name = CopyBounded(record.name.c_str());
        const std::string location = CopyBounded(record.location.c_str());
        const std::string oldName = signal->GetName();
        const std::string oldLocation = signal->GetLocation();
        if (name != oldName || location != oldLocation) {
            signal->SetName(name);
            signal->SetLocation(location);
            // The signal in the index already holds the new values here, so a later record of the
            // same id is compared with them.
            if (m_db.UpdateSignal(record.type, *signal)) {
                written.emplace_back(signal, record.type);
            } else {
                // A later record of the same signal compares with what the database holds.
                signal->SetName(oldName);
                signal->SetLocation(oldLocation);
            }
        }

        if (m_userInfo == nullptr)
            continue;
        const tcString stored =
            source ? m_userInfo->GetSrcInfo(record.id) : m_userInfo->GetDstInfo(record.id);
        // Compared in CSV form, since the stored text has "<br>" where the record has a line feed;
        // comparing the raw texts would take every multi-line entry as changed.
        if (record.userInfo != CsvUserInfo(stored)) {
            if (source)
                m_userInfo->SetSrcInfo(record.id, record.userInfo.c_str());
            else
                m_userInfo->SetDstInfo(record.id, record.userInfo.c_str());
        }
    }
    // Without an outer transaction each signal's write landed on its own.
    if (transaction.IsOpen() && !transaction.Commit()) {
        qCWarning(lcDb).noquote() << "Signal info import: commit failed: " +
                                         transaction.LastError();
        // Keeps signals whose writes did not land from being sent.
        written.clear();
    }
    // The pointers lead into the two indexes, which live until the function returns. A signal
    // changed by two records is sent twice, both times with its final values, because sending
    // starts only after the loop.
    for (const auto& [signal, type] : written)
        send(*signal, type);
    return result;
}

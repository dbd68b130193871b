/*
 * Writes a system configuration as a magic number followed by records that carry device message
 * bodies, and reads such data back. Encoding goes part by part in a fixed order, and a list may
 * take several records of the same kind. Decoding first checks the framing of the whole input and
 * the bodies of the kinds it knows, and only then decodes them in file order, which matters
 * because chunks of a list are joined as they come. The caller's configuration is filled only when
 * every check has passed.
 */
#include "common/core/SystemConfigFile.h"

#include "common/core/ByteCodec.h"
#include "common/core/MessageCatalogue.h"
#include "common/core/Tlv.h"
#include "common/core/TlvSeries.h"
#include "common/core/tcFrameHeader.h"

#include <utility>

namespace {

namespace K7 = tcIddK7Gui;
using tBytes = std::vector<uint8_t>;

// Id, length and body follow each other without padding, so a 5-byte body takes 2 + 4 + 5 = 11
// bytes. The length counts the body alone.
void AppendRecord(tBytes& out, uint16_t msgId, const tBytes& body)
{
    AppendU16BE(out, msgId);
    AppendU32BE(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
}

// Every body of a list's series, the first with the opening marker.
template <class tRecord, class tList>
void AppendSeries(tBytes& out, uint16_t msgId, const tList& entries, tList tRecord::*list)
{
    tRecord record;
    // Copies the entries, because the record is handed over to EncodeSeries below while the
    // caller's configuration must stay unchanged.
    record.*list = entries;
    record.firstChunk = true;
    std::vector<tBytes> bodies;
    static_cast<void>(EncodeSeries(std::move(record), list, bodies));
    for (const tBytes& body : bodies)
        AppendRecord(out, msgId, body);
}

// An absent part writes no record at all, which is how DecodeSystemConfig later leaves it absent.
template <class tRecord>
void AppendOne(tBytes& out, uint16_t msgId, const std::optional<tRecord>& record)
{
    if (!record)
        return;
    tBytes body;
    record->Encode(body);
    AppendRecord(out, msgId, body);
}

// Returns the record whatever Decode reports. The structure of the body has been checked by
// IsWholeBody before this is reached.
template <class tRecord>
tRecord Decoded(const uint8_t* body, size_t length)
{
    tRecord record;
    static_cast<void>(record.Decode(body, length));
    return record;
}

// Must name the same kinds as TakeRecord: one missing here is skipped before it gets there, and
// one missing there is checked and then ignored.
bool IsKnownRecord(uint16_t msgId)
{
    switch (msgId) {
    case kMsgLioData:
    case kMsgSalvoData:
    case kMsgAssocConnList:
    case kMsgClockInfo:
    case kMsgTimestamp:
    case kMsgSnmpInfo:
    case kMsgDisplaySetting:
    case kMsgFrontPanelPassword:
        return true;
    default:
        return false;
    }
}

// A body a unit could take: no longer than one frame carries, and whole elements to its end.
bool IsWholeBody(const uint8_t* body, size_t length)
{
    if (length > kFrameMaxPayload)
        return false;
    // The visitor accepts every element, as only the verdict on the structure counts here, not the
    // contents.
    const tcTlvWalkResult walk = TlvWalk(body, length, [](const tcTlvElement&) { return true; });
    return !walk.truncated && !walk.tooDeep;
}

// Appends a decoded series body to the part's list; an opening marker starts the list again.
template <class tEntries>
void TakeChunk(std::optional<tEntries>& part, tEntries&& entries, bool firstChunk)
{
    // A list also starts without a marker when none exists yet. Chunks A (opening), B, C (opening)
    // leave only C. The part becomes present even if the chunk holds no entries.
    if (!part || firstChunk)
        part.emplace();
    // Moves the list nodes over without copying them and keeps their order; the chunk's own list
    // ends up empty.
    part->splice(part->end(), entries);
}

void TakeRecord(uint16_t msgId, const uint8_t* body, size_t length, tcSystemConfig& config)
{
    switch (msgId) {
    case kMsgLioData: {
        auto record = Decoded<K7::tcLioData>(body, length);
        TakeChunk(config.lioFunctions, std::move(record.entries), record.firstChunk);
        return;
    }
    case kMsgSalvoData: {
        auto record = Decoded<K7::tcSalvoData>(body, length);
        TakeChunk(config.salvos, std::move(record.salvos), record.firstChunk);
        return;
    }
    case kMsgAssocConnList: {
        auto record = Decoded<K7::tcAssocConnList>(body, length);
        // Each record adds one element to assocLists in file order; the chunks are not joined as
        // for the two kinds above.
        if (!config.assocLists)
            config.assocLists.emplace();
        config.assocLists->push_back(std::move(record.sets));
        return;
    }
    // For this kind and the single records below, a repeated record replaces the earlier one, so
    // the last in the file counts.
    case kMsgClockInfo:
        config.clockInfo = Decoded<K7::tcClockInfo>(body, length);
        return;
    case kMsgTimestamp:
        config.timeStamp = Decoded<K7::tcTimeStamp>(body, length);
        return;
    case kMsgSnmpInfo:
        config.snmpInfo = Decoded<K7::tcSnmpInfo>(body, length);
        return;
    case kMsgDisplaySetting:
        config.displaySettings = Decoded<K7::tcDispSettings>(body, length);
        return;
    case kMsgFrontPanelPassword:
        config.passcode = Decoded<K7::tcFpPasscode>(body, length);
        return;
    default:
        return;
    }
}

} // namespace

std::vector<uint8_t> EncodeSystemConfig(const tcSystemConfig& config,
                                        std::vector<uint16_t>* leftOutSalvos)
{
    tBytes out;
    AppendU32BE(out, kSystemConfigMagic);
    if (config.lioFunctions)
        AppendSeries(out, kMsgLioData, *config.lioFunctions, &K7::tcLioData::entries);
    if (config.salvos) {
        // Numbers are appended to what the caller's vector already holds. A salvo with exactly
        // kMaxConnections connections is not reported. The full list still goes to AppendSeries.
        if (leftOutSalvos != nullptr) {
            for (const tcSalvo& salvo : *config.salvos) {
                if (salvo.connections.size() > K7::tcSalvoData::kMaxConnections)
                    leftOutSalvos->push_back(salvo.number);
            }
        }
        AppendSeries(out, kMsgSalvoData, *config.salvos, &K7::tcSalvoData::salvos);
    }
    if (config.assocLists) {
        // Each inner list is a series of its own, with its own opening marker.
        for (const auto& sets : *config.assocLists)
            AppendSeries(out, kMsgAssocConnList, sets, &K7::tcAssocConnList::sets);
    }
    AppendOne(out, kMsgClockInfo, config.clockInfo);
    AppendOne(out, kMsgTimestamp, config.timeStamp);
    AppendOne(out, kMsgSnmpInfo, config.snmpInfo);
    AppendOne(out, kMsgDisplaySetting, config.displaySettings);
    AppendOne(out, kMsgFrontPanelPassword, config.passcode);
    return out;
}

teSystemConfigRead DecodeSystemConfig(const uint8_t* data, size_t size, tcSystemConfig& config)
{
    // Cleared before the first check, so every failure leaves an empty configuration, not the
    // caller's old one.
    config = tcSystemConfig();
    if (size > kSystemConfigMaxSize)
        return teSystemConfigRead::kTooLarge;
    tcByteReader reader(data, size);
    uint32_t magic = 0;
    if (!reader.GetU32(magic) || magic != kSystemConfigMagic)
        return teSystemConfigRead::kBadMagic;
    // Only data that ends right after the 4-byte magic counts as having no records. Data with
    // nothing but unknown kinds gives kOk and an empty configuration.
    if (reader.AtEnd())
        return teSystemConfigRead::kNoRecords;

    // Every record is checked before any is used.
    struct tcRecordView
    {
        uint16_t msgId;
        const uint8_t* body;
        size_t length;
    };
    // The views point into the caller's data without copying, so that data must stay unchanged
    // until TakeRecord has run for the last of them.
    std::vector<tcRecordView> records;
    while (!reader.AtEnd()) {
        uint16_t msgId = 0;
        uint32_t length = 0;
        const uint8_t* body = nullptr;
        // Applies to unknown kinds too, since their length is needed to find the next record. A
        // length of 100 with 10 bytes left makes the whole input damaged.
        if (!reader.GetU16(msgId) || !reader.GetU32(length) || !reader.GetSpan(length, body))
            return teSystemConfigRead::kDamaged;
        // Records of other kinds are skipped whatever they hold.
        if (!IsKnownRecord(msgId))
            continue;
        // One bad body rejects everything, including the good records before it, so a
        // configuration is never taken in part.
        if (!IsWholeBody(body, length))
            return teSystemConfigRead::kDamaged;
        records.push_back({msgId, body, length});
    }
    tcSystemConfig read;
    for (const tcRecordView& record : records)
        TakeRecord(record.msgId, record.body, record.length, read);
    config = std::move(read);
    return teSystemConfigRead::kOk;
}

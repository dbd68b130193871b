/*
 * Checks and decodes the units' meter records into a tcTrellMeterRec. The order is ReadHeader,
 * then WalkRecords, then IsStored for each record and Store only for those it accepts: Store
 * copies by the record's length and indexes by payload bytes without checking again. Words decoded
 * here are big-endian, while level, mixer, uptime and channel payloads are copied raw and decoded
 * by their readers.
 */
#include "gui/meters/MeterDatagram.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

#include <algorithm>
#include <cstring>

namespace MeterDatagram {

const char kSignature[kSignatureSize + 1] = "Quill K7 Meter 1";

namespace {

constexpr size_t kLong = tcTrellMeterRec::kLevelBlockSize;
constexpr size_t kShort = tcTrellMeterRec::kShortLevelBlockSize;
// Room for the clock text and its terminator.
constexpr size_t kClockTextMax = 38;

uint16_t U16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

uint32_t U32(const uint8_t* p)
{
    // The casts come before the shifts because a byte of 0x80 or more shifted by 24 would overflow
    // an int.
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

void CopyLevels(const tRecord& record, tcTrellMeterRec::tLevelBlock& block)
{
    // The length fits because IsStored lets only kShort or kLong through for level records. A
    // short record replaces the front of the block and leaves the rest as it was.
    std::memcpy(block.data(), record.payload, record.length);
}

void StoreClock(const uint8_t* p, tcTrellMeterRec& rec)
{
    // Formatting is skipped while the clock bytes stay the same. The text test matters for a new
    // record, whose stored bytes could equal the payload before any text was made.
    if (rec.clockText[0] != 0 && std::memcmp(rec.clockPayload.data(), p, 8) == 0)
        return;
    std::memcpy(rec.clockPayload.data(), p, 8);
    // Clearing first leaves no tail of a longer text, and an impossible date such as month 2, day
    // 30 ends with an empty text.
    rec.clockText.fill(0);
    const QDate date(2000 + p[1], p[2], p[3]);
    const QTime time(p[5], p[6], p[7]);
    if (!date.isValid() || !time.isValid())
        return;
    const QDateTime local(date, time, Qt::LocalTime);
    const QByteArray text =
        QLocale::system().toString(local, QStringLiteral("MMM dd yyyy, hh:mm:ss")).toUtf8();
    std::memcpy(rec.clockText.data(), text.constData(),
                std::min(size_t(text.size()), kClockTextMax));
}

} // namespace

teHeader ReadHeader(const uint8_t* data, size_t length, tHeader& out)
{
    if (length < kHeaderSize)
        return teHeader::Short;
    if (std::memcmp(data, kSignature, kSignatureSize) != 0)
        return teHeader::BadSignature;
    // The ids are written only on success; after Short or BadSignature the caller's header is
    // unchanged.
    out.unitId = U16(data + 16);
    out.systemId = U16(data + 18);
    return teHeader::Ok;
}

bool IsStored(const tRecord& r)
{
    // Reading the first byte needs a length of at least 1, which WalkRecords ensures by stopping
    // at length 0.
    const uint8_t sub = r.payload[0];
    const size_t n = r.length;
    switch (r.type) {
    case 0:
        return sub == 0 && n == 4;
    case 1:
    case 2:
        return sub == 0 && n == 8;
    case 3:
    case 4:
        // For these two types the sub-format decides the length: 0 goes with the short block, 1
        // with the full one.
        return (sub == 0 && n == kShort) || (sub == 1 && n == kLong);
    case 5:
    case 7:
    case 14:
    case 16:
    case 17:
        return sub == 0 && n == kLong;
    case 6:
    case 19:
        return sub == 0 && n == 12;
    case 9:
        return sub <= 1 && n == 20;
    case 10:
        // A unit has two utility mixers; any other slot has no place in the record.
        return sub == 1 && n == tcTrellMeterRec::kMixerSlotSize &&
               r.payload[2] < tcTrellMeterRec::kMixerSlots;
    case 13:
        return (sub == 0 && n == 3) || (sub == 1 && n == 4);
    case kAesStatusType:
        return sub == 0 && n == tcTrellMeterRec::kAesStatusSize;
    case 20:
        // Only the blocks a unit can send, so that forged first channels cannot grow the store.
        return sub == 0 && n == tcTrellMeterRec::kChannelBlockSize &&
               U16(r.payload + 2) < kChannelCount &&
               U16(r.payload + 2) % tcTrellMeterRec::kChannelBlockEntries == 0;
    default:
        return false;
    }
}

void Store(const tRecord& r, tcTrellMeterRec& rec)
{
    const uint8_t* p = r.payload;
    switch (r.type) {
    case 0:
        rec.temperature = U16(p + 2);
        break;
    case 1:
        StoreClock(p, rec);
        break;
    case 2:
        rec.lioPins.format = p[0];
        rec.lioPins.byte1 = p[1];
        // Word i starts at byte 2 + 2 * i, so word 1 is made of bytes 4 and 5.
        for (size_t i = 0; i < rec.lioPins.masks.size(); ++i)
            rec.lioPins.masks[i] = U16(p + 2 + 2 * i);
        break;
    case 3:
        CopyLevels(r, rec.levels3);
        break;
    case 4:
        CopyLevels(r, rec.levels4);
        break;
    case 5:
        CopyLevels(r, rec.levels5);
        break;
    case 6:
        rec.silence.format = p[0];
        rec.silence.byte1 = p[1];
        for (size_t i = 0; i < rec.silence.words.size(); ++i)
            rec.silence.words[i] = U16(p + 2 + 2 * i);
        break;
    case 7:
        CopyLevels(r, rec.levels7);
        break;
    case 9: {
        rec.lioWords.format = p[0];
        rec.lioWords.byte1 = p[1];
        const uint32_t a = U32(p + 4);
        const uint32_t b = U32(p + 8);
        const uint32_t c = U32(p + 12);
        // The older form carries three words; its second pin bank repeats the first.
        if (p[0] == 0)
            rec.lioWords.words = {a, b, a, c};
        else
            rec.lioWords.words = {a, b, c, U32(p + 16)};
        break;
    }
    case 10:
        std::memcpy(rec.mixer[p[2]].data(), p, tcTrellMeterRec::kMixerSlotSize);
        break;
    case 13:
        // Sub-format 0 is only 3 bytes long, so its load is the single byte at offset 2; a word
        // read there would run past the payload.
        rec.cpuLoad = p[0] == 0 ? p[2] : U16(p + 2);
        break;
    case 14:
        CopyLevels(r, rec.levels14);
        break;
    case 16:
        CopyLevels(r, rec.levels16);
        break;
    case 17:
        CopyLevels(r, rec.levels17);
        break;
    case 19:
        std::memcpy(rec.uptime.data(), p, tcTrellMeterRec::kUptimeSize);
        break;
    case 20:
        std::memcpy(rec.channelBlocks[U16(p + 2)].data(), p, tcTrellMeterRec::kChannelBlockSize);
        break;
    default:
        break;
    }
}

} // namespace MeterDatagram

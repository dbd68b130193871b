#pragma once

#include "gui/meters/tcTrellMeterRec.h"

#include <cstddef>
#include <cstdint>

// The units' meter datagram (UDP 238.38.38.39:52002): a 20-byte head (signature, unit id, system
// id, big-endian) and then records of a 4-byte head (type, payload length, two spare bytes) and
// their payload, until type 255 or length 0. Nothing here keeps a pointer into the datagram.
namespace MeterDatagram {

constexpr size_t kSignatureSize = 16;
constexpr size_t kHeaderSize = 20;
constexpr size_t kRecordHeadSize = 4;
constexpr uint8_t kEndType = 255;
constexpr uint8_t kAesStatusType = 18;
// The highest first channel of a channel block a unit can send: its metered channels are 960,
// in blocks of 96.
constexpr uint16_t kChannelCount = 960;

// "Quill K7 Meter 1", without a terminator.
extern const char kSignature[kSignatureSize + 1];

struct tHeader
{
    uint16_t unitId = 0;
    uint16_t systemId = 0;
};

struct tRecord
{
    uint8_t type = 0;
    uint8_t length = 0;
    const uint8_t* payload = nullptr; // `length` bytes, all within the datagram
};

enum class teHeader {
    Ok,
    Short,
    BadSignature,
};

[[nodiscard]] teHeader ReadHeader(const uint8_t* data, size_t length, tHeader& out);

// Calls visit(tRecord) for every record after the head, in order. The walk ends at type 255, at a
// length of 0, and at a record whose head or payload would reach past `length`.
template <class F>
void WalkRecords(const uint8_t* data, size_t length, F&& visit)
{
    size_t pos = kHeaderSize;
    while (pos + 2 <= length) {
        const tRecord record{data[pos], data[pos + 1], data + pos + kRecordHeadSize};
        if (record.length == 0 || record.type == kEndType)
            return;
        if (length - pos < kRecordHeadSize + size_t(record.length))
            return;
        visit(record);
        pos += kRecordHeadSize + record.length;
    }
}

// Whether the store takes the record: its sub-format and length are those of its type's row, a
// mixer slot is 0 or 1, and a channel block starts at a channel a unit can have.
[[nodiscard]] bool IsStored(const tRecord& record);

// Stores an accepted record of any type but AES status into `rec`.
void Store(const tRecord& record, tcTrellMeterRec& rec);

} // namespace MeterDatagram

/*
 * Reads and writes the values of single type-length-value elements. The readers take a head and
 * value that a walk has already separated, and check that the length suits the wanted type before
 * using the bytes. The writers append a head and then the value to the caller's buffer, so
 * elements follow one another in call order. A container is built by filling a separate buffer
 * first and passing it to TlvPutNested.
 */
#include "common/core/Tlv.h"

#include <cstring>

namespace {

// The cast would silently cut a longer length, so callers must keep it within kTlvMaxValue. Type
// 0x0102 with length 2 gives 01 02 00 02.
void PutHead(std::vector<uint8_t>& out, uint16_t type, size_t length)
{
    AppendU16BE(out, type);
    AppendU16BE(out, static_cast<uint16_t>(length));
}

void PutElement(std::vector<uint8_t>& out, uint16_t type, const uint8_t* data, size_t n)
{
    // Tested before the head goes out, so a dropped element leaves no bytes behind. Null data
    // still writes an element, with length 0.
    if (n > kTlvMaxValue)
        return;
    PutHead(out, type, data ? n : 0);
    // The source must not lie inside `out`: writing the head may already have moved its storage.
    if (data)
        out.insert(out.end(), data, data + n);
}

} // namespace

bool TlvGetU8(const tcTlvHeader& head, const uint8_t* value, uint8_t& out)
{
    out = 0;
    tcByteReader reader(value, head.length);
    // The length is compared first, so on a mismatch nothing is read and `out` keeps the zero set
    // above.
    return head.length == 1 && reader.GetU8(out);
}

bool TlvGetBool(const tcTlvHeader& head, const uint8_t* value, bool& out)
{
    uint8_t byte = 0;
    const bool ok = TlvGetU8(head, value, byte);
    out = byte != 0;
    return ok;
}

bool TlvGetU16(const tcTlvHeader& head, const uint8_t* value, uint16_t& out)
{
    out = 0;
    tcByteReader reader(value, head.length);
    return head.length == 2 && reader.GetU16(out);
}

bool TlvGetU32(const tcTlvHeader& head, const uint8_t* value, uint32_t& out)
{
    out = 0;
    tcByteReader reader(value, head.length);
    return head.length == 4 && reader.GetU32(out);
}

bool TlvGetBlob(const tcTlvHeader& head, const uint8_t* value, void* out, size_t n)
{
    if (head.length != n || !value)
        return false;
    std::memcpy(out, value, n);
    return true;
}

bool TlvGetString(const tcTlvHeader& head, const uint8_t* value, std::string& out)
{
    out.clear();
    // A NUL in the last byte guarantees that the assign below stops inside the value. An earlier
    // NUL ends the string sooner.
    if (head.length == 0 || !value || value[head.length - 1] != 0)
        return false;
    out.assign(reinterpret_cast<const char*>(value));
    return true;
}

bool TlvGetBytes(const tcTlvHeader& head, const uint8_t* value, std::vector<uint8_t>& out)
{
    out.clear();
    if (value)
        out.assign(value, value + head.length);
    return true;
}

bool TlvGetU32Array(const tcTlvHeader& head, const uint8_t* value, std::vector<uint32_t>& out)
{
    out.clear();
    if (head.length % 4 != 0)
        return false;
    tcByteReader reader(value, head.length);
    out.reserve(head.length / 4);
    uint32_t item = 0;
    // The loop ends when no bytes remain, which the multiple-of-four check makes a whole number of
    // items. Length 0 succeeds with an empty list.
    while (reader.GetU32(item))
        out.push_back(item);
    return true;
}

void TlvPutU8(std::vector<uint8_t>& out, uint16_t type, uint8_t value)
{
    PutHead(out, type, 1);
    AppendU8(out, value);
}

void TlvPutBool(std::vector<uint8_t>& out, uint16_t type, bool value)
{
    TlvPutU8(out, type, value ? 1 : 0);
}

void TlvPutU16(std::vector<uint8_t>& out, uint16_t type, uint16_t value)
{
    PutHead(out, type, 2);
    AppendU16BE(out, value);
}

void TlvPutU32(std::vector<uint8_t>& out, uint16_t type, uint32_t value)
{
    PutHead(out, type, 4);
    AppendU32BE(out, value);
}

void TlvPutBlob(std::vector<uint8_t>& out, uint16_t type, const void* data, size_t n)
{
    PutElement(out, type, static_cast<const uint8_t*>(data), n);
}

void TlvPutString(std::vector<uint8_t>& out, uint16_t type, const std::string& value)
{
    // The value is the characters and one NUL, and it ends at the first NUL on reading.
    const size_t n = std::strlen(value.c_str()) + 1;
    PutElement(out, type, reinterpret_cast<const uint8_t*>(value.c_str()), n);
}

void TlvPutU32Array(std::vector<uint8_t>& out, uint16_t type, const std::vector<uint32_t>& values)
{
    // 16383 items take 65532 bytes and fit; 16384 would take 65536 and are dropped.
    if (values.size() * 4 > kTlvMaxValue)
        return;
    PutHead(out, type, values.size() * 4);
    for (uint32_t item : values)
        AppendU32BE(out, item);
}

void TlvPutNested(std::vector<uint8_t>& out, uint16_t type, const std::vector<uint8_t>& inner)
{
    PutElement(out, type, inner.data(), inner.size());
}

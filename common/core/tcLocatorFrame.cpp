/*
 * Encodes and decodes locator datagrams: a checksummed header followed by tag, length and value
 * elements. For sending, the PutTlv writers append elements to a payload and BuildDatagram puts
 * the header in front. For receiving, tcRxParser holds the decoded header and the sender until the
 * payload is complete, then passes all three to OnMessage; tcElementWalk can split that payload
 * into elements for the GetTlv readers. The integer writers for elements put the high byte first,
 * unlike most header fields.
 */
#include "common/core/tcLocatorFrame.h"

#include "common/core/TextHelpers.h"

#include <cstring>

namespace IddTlnxLocator {

namespace {

// The writers of this file apply the array's growth rule one byte at a time.
void PutByte(tcDynArray<uint8_t>& out, uint8_t value)
{
    out.Append(value);
}

void PutHead(tcDynArray<uint8_t>& out, uint8_t tag, uint8_t length)
{
    PutByte(out, tag);
    PutByte(out, length);
}

void PutRaw(tcDynArray<uint8_t>& out, const uint8_t* data, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        PutByte(out, data[i]);
}

// Reads at most `limit` bytes, so a longer text is cut rather than measured to its end. Null gives
// 0, and PutRaw then never touches the pointer.
size_t BoundedLength(const char* text, size_t limit)
{
    return text ? strnlen(text, limit) : 0;
}

// Low byte first: 0x1234 is stored as 0x34, 0x12.
void PutU16LE(uint8_t* out, uint16_t value)
{
    out[0] = static_cast<uint8_t>(value);
    out[1] = static_cast<uint8_t>(value >> 8);
}

uint16_t GetU16LE(const uint8_t* in)
{
    return static_cast<uint16_t>(in[0] | in[1] << 8);
}

} // namespace

void tcHeader::Set(uint16_t msgType, uint16_t length, uint16_t reservedWord)
{
    *this = tcHeader();
    type = msgType;
    payloadLength = length;
    reserved = reservedWord;
}

uint16_t tcHeader::Checksum() const
{
    // The sum is formed in int and then cut to 16 bits. A type 1 header with no payload gives
    // 0xDEED + 12 + 0 + 1 + 0 = 0xDEFA.
    return static_cast<uint16_t>(magic + headerLength + reserved + type + payloadLength);
}

bool tcHeader::IsValid() const
{
    // The checksum only shows that the fields agree with each other, so the payload length needs
    // its own limit.
    return magic == kMagic && headerLength == kHeaderSize && checksum == Checksum() &&
           payloadLength <= kMaxPayload;
}

void tcHeader::ToWire(uint8_t out[kHeaderSize]) const
{
    const uint16_t bigEndian[2] = {magic, checksum};
    PutWordsBE(bigEndian, 2, out);
    PutU16LE(out + 4, headerLength);
    PutU16LE(out + 6, reserved);
    PutU16LE(out + 8, type);
    PutU16LE(out + 10, payloadLength);
}

tcHeader tcHeader::FromWire(const uint8_t in[kHeaderSize])
{
    uint16_t bigEndian[2] = {};
    GetWordsBE(in, 2, bigEndian);
    tcHeader header;
    header.magic = bigEndian[0];
    header.checksum = bigEndian[1];
    header.headerLength = GetU16LE(in + 4);
    header.reserved = GetU16LE(in + 6);
    header.type = GetU16LE(in + 8);
    header.payloadLength = GetU16LE(in + 10);
    return header;
}

bool BuildDatagram(uint16_t type, const tcDynArray<uint8_t>& payload, tcDynArray<uint8_t>& datagram)
{
    // Emptied before anything can fail, so `payload` and `datagram` must be two different arrays.
    datagram.Free();
    if (payload.count > kMaxPayload)
        return false;
    tcHeader header;
    // The cast loses nothing, because the count is at most kMaxPayload here.
    header.Set(type, static_cast<uint16_t>(payload.count));
    // Belongs between Set, which zeroes the checksum, and ToWire, which writes the stored value as
    // it stands.
    header.checksum = header.Checksum();
    uint8_t wire[kHeaderSize];
    header.ToWire(wire);
    datagram.SetSize(kHeaderSize + payload.count);
    std::memcpy(datagram.data, wire, kHeaderSize);
    // An empty payload may have no buffer, and memcpy must not be given a null pointer even for
    // zero bytes.
    if (payload.count > 0)
        std::memcpy(datagram.data + kHeaderSize, payload.data, payload.count);
    return true;
}

bool tcElementWalk::Next(tcElement& out)
{
    // Without this flag a later call could take value bytes for a head. With 5, 10, 1, 2 left, tag
    // 5 announces ten bytes but two remain; the next call would otherwise read 1, 2 as a new
    // element.
    if (m_ended)
        return false;
    uint8_t tag = 0;
    uint8_t length = 0;
    const uint8_t* value = nullptr;
    // Fewer than two bytes cannot hold a head: the stray byte ends the walk.
    if (m_reader.Remaining() < 2 || !m_reader.GetU8(tag) || !m_reader.GetU8(length) ||
        !m_reader.GetSpan(length, value)) {
        m_ended = true;
        return false;
    }
    // Filled only once the whole element is known to fit, so a failed call leaves the caller's
    // element as it was.
    out.tag = tag;
    out.length = length;
    out.value = value;
    return true;
}

void PutTlvBytes(tcDynArray<uint8_t>& out, uint8_t tag, const uint8_t* data, uint8_t length)
{
    // Null data is written as an empty element whatever `length` says, so the length byte matches
    // the bytes that follow.
    const uint8_t written = data ? length : 0;
    PutHead(out, tag, written);
    PutRaw(out, data, written);
}

void PutTlvBool(tcDynArray<uint8_t>& out, uint8_t tag, int value)
{
    PutHead(out, tag, 1);
    PutByte(out, value != 0 ? 1 : 0);
}

void PutTlvU16(tcDynArray<uint8_t>& out, uint8_t tag, uint16_t value)
{
    PutHead(out, tag, 2);
    PutByte(out, static_cast<uint8_t>(value >> 8));
    PutByte(out, static_cast<uint8_t>(value));
}

void PutTlvU32(tcDynArray<uint8_t>& out, uint8_t tag, uint32_t value)
{
    uint8_t bytes[4];
    PutU32BE(value, bytes);
    PutHead(out, tag, 4);
    PutRaw(out, bytes, 4);
}

void PutTlvString(tcDynArray<uint8_t>& out, uint8_t tag, const char* text)
{
    // The NUL must fit the length byte too.
    const size_t length = BoundedLength(text, UINT8_MAX - 1);
    // The count includes the NUL: "abc" is written with length 4, and the longest text gives 254 +
    // 1 = 255, the most a byte holds.
    PutHead(out, tag, static_cast<uint8_t>(length + 1));
    PutRaw(out, reinterpret_cast<const uint8_t*>(text), length);
    PutByte(out, 0);
}

void PutTlvKeyValue(tcDynArray<uint8_t>& out, uint8_t tag, const char* key, const char* value)
{
    const size_t keyLength = BoundedLength(key, kKeyValuePartMax);
    const size_t valueLength = BoundedLength(value, kKeyValuePartMax);
    // Two parts of at most 100 bytes plus the key-length byte make 201 at most, which fits. Key
    // "ab" with value "c" gives length 4 and the bytes 2, a, b, c; neither part gets a NUL.
    PutHead(out, tag, static_cast<uint8_t>(keyLength + valueLength + 1));
    PutByte(out, static_cast<uint8_t>(keyLength));
    PutRaw(out, reinterpret_cast<const uint8_t*>(key), keyLength);
    PutRaw(out, reinterpret_cast<const uint8_t*>(value), valueLength);
}

bool GetTlvBytes(const tcElement& element, tcDynArray<uint8_t>& out)
{
    out.Free();
    tcByteReader reader(element.value, element.length);
    const uint8_t* bytes = nullptr;
    if (!reader.GetSpan(element.length, bytes))
        return false;
    out.SetSize(element.length);
    if (element.length > 0)
        std::memcpy(out.data, bytes, element.length);
    return true;
}

bool GetTlvFixed(const tcElement& element, uint8_t* out, size_t n)
{
    tcByteReader reader(element.value, element.length);
    const uint8_t* bytes = nullptr;
    // The length must match before the copy, since the caller's buffer is only promised to hold
    // `n` bytes.
    if (element.length != n || !reader.GetSpan(n, bytes))
        return false;
    std::memcpy(out, bytes, n);
    return true;
}

bool GetTlvBool(const tcElement& element, uint8_t& out)
{
    out = 0;
    tcByteReader reader(element.value, element.length);
    uint8_t byte = 0;
    if (element.length != 1 || !reader.GetU8(byte))
        return false;
    // Any non-zero byte reads as 1, so callers see just 0 or 1.
    out = byte != 0 ? 1 : 0;
    return true;
}

bool GetTlvU32(const tcElement& element, uint32_t& out)
{
    out = 0;
    tcByteReader reader(element.value, element.length);
    return element.length == 4 && reader.GetU32(out);
}

bool GetTlvString(const tcElement& element, tcString& out)
{
    out = "";
    tcByteReader reader(element.value, element.length);
    const uint8_t* bytes = nullptr;
    // The order matters: the empty case must be ruled out before indexing length - 1, and GetSpan
    // must have set `bytes` before the last one is read.
    if (element.length == 0 || !reader.GetSpan(element.length, bytes) ||
        bytes[element.length - 1] != 0)
        return false;
    out = tcString(reinterpret_cast<const char*>(bytes), element.length);
    return true;
}

bool GetTlvKeyValue(const tcElement& element, tcString& key, tcString& value)
{
    key = "";
    value = "";
    tcByteReader reader(element.value, element.length);
    uint8_t keyLength = 0;
    if (!reader.GetU8(keyLength))
        return false;
    const uint8_t* bytes = nullptr;
    if (!reader.GetSpan(keyLength, bytes)) {
        // The key length lies: keep what the element holds of the key, never more.
        const size_t held = reader.Remaining();
        // With the bytes 5, a, b the key claims five bytes but two are held, so the key becomes
        // "ab" and the call still fails.
        if (reader.GetSpan(held, bytes))
            key = tcString(reinterpret_cast<const char*>(bytes), static_cast<int32_t>(held));
        return false;
    }
    key = tcString(reinterpret_cast<const char*>(bytes), keyLength);
    const size_t rest = reader.Remaining();
    // Nothing after the key is a valid empty value, not a failure.
    if (rest > 0 && reader.GetSpan(rest, bytes))
        value = tcString(reinterpret_cast<const char*>(bytes), static_cast<int32_t>(rest));
    return true;
}

namespace {
// Each datagram is parsed on its own, so a failed magic or a bad header is dropped whole.
constexpr tcFrameFormat kFormat{kMagic, kHeaderSize, kMaxPayload,
                                tcFrameFormat::teResync::SkipFailed};
} // namespace

tcRxParser::tcRxParser() : tcFrameHunter(kFormat) {}

tcRxParser::~tcRxParser() = default;

void tcRxParser::Feed(const uint8_t* data, size_t length, uint32_t sender)
{
    // Stored before the bytes are fed, because OnMessage runs inside the call below and reads it.
    m_sender = sender;
    tcFrameHunter::Feed(data, length);
}

bool tcRxParser::AcceptHeader(const uint8_t* header, uint16_t& payloadLength)
{
    // Kept as a member so that OnPayload can hand it on once the payload has arrived. It is
    // overwritten even by a header that is then refused.
    m_header = tcHeader::FromWire(header);
    payloadLength = m_header.payloadLength;
    return m_header.IsValid();
}

void tcRxParser::OnPayload(const uint8_t* payload, uint16_t length)
{
    OnMessage(m_header, payload, length, m_sender);
}

} // namespace IddTlnxLocator

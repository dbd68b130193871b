/*
 * Converts log datagrams between bytes and fields, with no state between calls. Decode copies the
 * header words but only points into the received bytes for the payload, while Encode returns a
 * buffer of its own. The two are not exact mirrors: Encode cuts long texts and ends them with a
 * NUL, Decode takes a payload of any length, with or without one.
 */
#include "common/core/LogDatagram.h"

#include "common/core/ByteCodec.h"

#include <cstring>

namespace LogDatagram {

teDecode Decode(const uint8_t* data, size_t length, tcView& view)
{
    tcByteReader reader(data, length);
    uint8_t magic0 = 0;
    uint8_t magic1 = 0;
    tcHeader header;
    if (!reader.GetU8(magic0) || !reader.GetU8(magic1) || !reader.GetU16(header.word2) ||
        !reader.GetU16(header.word4) || !reader.GetU16(header.systemId))
        return teDecode::Short;
    // Tested after the whole header was read, so a datagram under 8 bytes is Short even when its
    // first bytes are wrong.
    if (magic0 != kMagic0 || magic1 != kMagic1)
        return teDecode::BadMagic;
    const size_t payloadLength = reader.Remaining();
    const uint8_t* payload = nullptr;
    if (!reader.GetSpan(payloadLength, payload))
        return teDecode::Short;
    // The payload "ab", NUL, "c" gets payloadLength 4 and textLength 2.
    const void* nul = payloadLength > 0 ? std::memchr(payload, 0, payloadLength) : nullptr;
    view.header = header;
    view.payload = payload;
    view.payloadLength = payloadLength;
    view.textLength = nul != nullptr
                          ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - payload)
                          : payloadLength;
    return teDecode::Ok;
}

std::vector<uint8_t> Encode(const tcHeader& header, const char* text)
{
    const size_t length = text != nullptr ? strnlen(text, kMaxText) : 0;
    std::vector<uint8_t> datagram;
    datagram.reserve(kHeaderSize + length + 1);
    AppendU8(datagram, kMagic0);
    AppendU8(datagram, kMagic1);
    AppendU16BE(datagram, header.word2);
    AppendU16BE(datagram, header.word4);
    AppendU16BE(datagram, header.systemId);
    // For a null text the length is 0, so this inserts an empty range.
    datagram.insert(datagram.end(), text, text + length);
    AppendU8(datagram, 0);
    return datagram;
}

} // namespace LogDatagram

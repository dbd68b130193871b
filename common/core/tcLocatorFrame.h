#pragma once

#include "common/core/ByteCodec.h"
#include "common/core/tcDynArray.h"
#include "common/core/tcFrameHunter.h"
#include "common/core/tcString.h"

#include <cstddef>
#include <cstdint>

namespace IddTlnxLocator {

constexpr uint16_t kLocatorPort = 55555;
constexpr uint16_t kMagic = 0xDEED;
constexpr uint16_t kHeaderSize = 12;
// Largest payload a receiver takes; a header announcing more is refused.
constexpr uint16_t kMaxPayload = 1440;

// Longest key and longest value of a key/value element the program writes.
constexpr size_t kKeyValuePartMax = 100;

// Message types; every other type is ignored on receipt.
constexpr uint16_t kMsgPing = 1;
constexpr uint16_t kMsgDevInfo = 2;
constexpr uint16_t kMsgDevRemoved = 3;
constexpr uint16_t kMsgSet = 4;

// The 12-byte head of every locator message, held in host order. On the wire magic and checksum
// are big-endian and the other four fields little-endian.
struct tcHeader
{
    uint16_t magic = kMagic;
    uint16_t checksum = 0;
    uint16_t headerLength = kHeaderSize;
    uint16_t reserved = 0;
    uint16_t type = 0;
    uint16_t payloadLength = 0;

    // Starts afresh with the given fields; the checksum stays 0 until the caller stores Checksum().
    void Set(uint16_t msgType, uint16_t length, uint16_t reservedWord = 0);

    // Sum of every field but the checksum, modulo 65536.
    [[nodiscard]] uint16_t Checksum() const;

    // Magic, header length and checksum agree and the payload fits the receive buffer.
    [[nodiscard]] bool IsValid() const;

    // Writes the header in wire order; the header itself stays in host order, so calling it
    // twice gives the same bytes.
    void ToWire(uint8_t out[kHeaderSize]) const;
    [[nodiscard]] static tcHeader FromWire(const uint8_t in[kHeaderSize]);
};

// A complete datagram: a checksummed header of the given type followed by the payload. Fails,
// leaving `datagram` empty, for a payload longer than any receiver accepts.
[[nodiscard]] bool BuildDatagram(uint16_t type, const tcDynArray<uint8_t>& payload,
                                 tcDynArray<uint8_t>& datagram);

// One payload element: tag byte, length byte, then `length` bytes at `value`. `value` points into
// the payload being walked and is valid as long as that is.
struct tcElement
{
    uint8_t tag = 0;
    uint8_t length = 0;
    const uint8_t* value = nullptr;
};

// Walks the elements of a payload. The walk ends for good at the first element whose head or
// value does not fit what remains, so a lying length never reads past the payload; the elements
// before it were handed out already.
class tcElementWalk
{
public:
    tcElementWalk(const uint8_t* data, size_t length) : m_reader(data, length) {}

    [[nodiscard]] bool Next(tcElement& out);

private:
    tcByteReader m_reader;
    bool m_ended = false;
};

// Element writers; each appends to `out`.
void PutTlvBytes(tcDynArray<uint8_t>& out, uint8_t tag, const uint8_t* data, uint8_t length);
void PutTlvBool(tcDynArray<uint8_t>& out, uint8_t tag, int value);
void PutTlvU16(tcDynArray<uint8_t>& out, uint8_t tag, uint16_t value);
void PutTlvU32(tcDynArray<uint8_t>& out, uint8_t tag, uint32_t value);
// The text and one NUL. A null text writes the empty text; a text too long for the length byte
// is cut at 254 characters.
void PutTlvString(tcDynArray<uint8_t>& out, uint8_t tag, const char* text);
// Key and value are each cut at kKeyValuePartMax bytes; null counts as empty.
void PutTlvKeyValue(tcDynArray<uint8_t>& out, uint8_t tag, const char* key, const char* value);

// Element readers. On failure each leaves the empty or zero value in its outputs.
[[nodiscard]] bool GetTlvBytes(const tcElement& element, tcDynArray<uint8_t>& out);
// Succeeds only for a value of exactly `n` bytes, copied to `out`; `out` is untouched otherwise.
[[nodiscard]] bool GetTlvFixed(const tcElement& element, uint8_t* out, size_t n);
[[nodiscard]] bool GetTlvBool(const tcElement& element, uint8_t& out);
[[nodiscard]] bool GetTlvU32(const tcElement& element, uint32_t& out);
// Needs a value that ends in NUL; the text runs to the first NUL.
[[nodiscard]] bool GetTlvString(const tcElement& element, tcString& out);
// A key-length byte, the key, then the value to the end of the element. A key length running past
// the element fails and keeps only the key bytes the element holds, with an empty value.
[[nodiscard]] bool GetTlvKeyValue(const tcElement& element, tcString& key, tcString& value);

// Finds locator messages in received bytes. The owner resets it before each datagram, so a
// message never continues across datagrams. Bytes that start no valid message are dropped without
// a word. One parser per socket, fed from that socket's receive thread only.
class tcRxParser : private tcFrameHunter
{
public:
    tcRxParser();
    ~tcRxParser() override;

    using tcFrameHunter::Reset;

    // Calls OnMessage for every complete valid message in `data`, in order, before it returns.
    // `sender` is the IPv4 address in host order, passed through.
    void Feed(const uint8_t* data, size_t length, uint32_t sender);

protected:
    // Runs on the feeding thread. `payload` points into the parser's own buffer and is valid only
    // during the call: an implementation that keeps it copies it.
    virtual void OnMessage(const tcHeader& header, const uint8_t* payload, uint16_t length,
                           uint32_t sender) = 0;

private:
    [[nodiscard]] bool AcceptHeader(const uint8_t* header, uint16_t& payloadLength) override;
    void OnPayload(const uint8_t* payload, uint16_t length) override;

    tcHeader m_header;
    uint32_t m_sender = 0; // of the bytes being fed
};

} // namespace IddTlnxLocator

#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The log datagrams of the units and of the desktop program: 'L', 'O', three big-endian 16-bit
// words, then the text. Sent to the system log group, where the logger records them and relays
// system lines to the desktop program's log window on the local host.
namespace LogDatagram {
constexpr uint8_t kMagic0 = 0x4C;
constexpr uint8_t kMagic1 = 0x4F;
constexpr size_t kHeaderSize = 8;
constexpr uint32_t kGroup = 0xEE262626; // 238.38.38.38
constexpr uint16_t kSystemPort = 52001;
constexpr uint16_t kLioPort = 52008;
constexpr uint32_t kRelayAddress = 0x7F000001; // the desktop program's log window listens here
// The longest text the desktop program sends; longer ones are cut.
constexpr size_t kMaxText = 1400;

// The three words after the magic. The logger relays them without reading them; the defaults
// are what the desktop program writes beside its system id.
struct tcHeader
{
    uint16_t word2 = 0;
    uint16_t word4 = 10;
    uint16_t systemId = 0;
};

// A received datagram read in place: valid only as long as the datagram's bytes are.
struct tcView
{
    tcHeader header;
    // Every byte after the header, NULs included; the log relay hands on all of them.
    const uint8_t* payload = nullptr;
    size_t payloadLength = 0;
    // The text: the payload up to its first NUL, or all of it when it has none. Text() gives its
    // first character; nothing guarantees a NUL after it, so it is read by its length only.
    size_t textLength = 0;

    const char* Text() const { return reinterpret_cast<const char*>(payload); }
};

enum class teDecode {
    Ok,
    Short,    // fewer bytes than the header
    BadMagic, // the first two bytes are not 'L', 'O'
};

// Reads nothing beyond `length` bytes; `view` is filled only for Ok.
[[nodiscard]] teDecode Decode(const uint8_t* data, size_t length, tcView& view);

// The header, at most kMaxText characters of `text` (fewer when a NUL comes first; the text needs
// no NUL after its kMaxText characters) and one NUL. A null text is sent as an empty one.
[[nodiscard]] std::vector<uint8_t> Encode(const tcHeader& header, const char* text);
} // namespace LogDatagram

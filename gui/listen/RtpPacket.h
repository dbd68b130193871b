#pragma once

#include <cstddef>
#include <cstdint>

// The fixed 12-byte header that starts every RTP datagram, all fields big-endian.
struct tcRtpHeader
{
    static constexpr size_t kSize = 12;

    uint8_t version = 0;
    bool padding = false;
    bool extension = false;
    uint8_t csrcCount = 0;
    bool marker = false;
    uint8_t payloadType = 0;
    uint16_t sequence = 0;
    uint32_t timestamp = 0;
    uint32_t ssrc = 0;
};

enum class teRtpVerdict {
    Accepted,
    Short,              // under 12 bytes
    WrongVersionOrType, // not version 2, or a payload type the stream does not carry
    Extended,           // a contributing-source list or a header extension ahead of the payload
};

// The payload types a unit's listen stream may carry besides the one the stream names.
constexpr uint8_t kRtpListenPayloadType = 100;
constexpr uint8_t kRtpListenPayloadTypeAlt = 81;

// Reads the header of a datagram of `length` bytes and says whether its payload, the bytes from
// tcRtpHeader::kSize on, is audio of the stream. Our units never send contributing sources or
// extensions; a datagram with either would have them read as samples, so it is refused.
[[nodiscard]] teRtpVerdict CheckRtpPacket(const uint8_t* data, size_t length,
                                          uint16_t expectedPayloadType, tcRtpHeader& header);

// Follows the sequence numbers of one stream.
class tcRtpSequence
{
public:
    // The number of datagrams missing just before `sequence`: 0 for the first, for the next one
    // (65535 is followed by 0), and for a repeated or late one. The received number becomes the
    // last one in every case.
    [[nodiscard]] uint16_t Next(uint16_t sequence);

private:
    bool m_started = false;
    uint16_t m_last = 0;
};

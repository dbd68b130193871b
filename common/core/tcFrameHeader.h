#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr uint16_t kFrameMagic = 0x4447; // the bytes 'D' 'G'
constexpr size_t kFrameHeaderSize = 12;
constexpr uint16_t kFrameMaxPayload = 15000;

// The 12-byte head of every frame on a unit's TCP link: six 16-bit words, big-endian on the wire,
// held here in host order.
struct tcFrameHeader
{
    uint16_t magic = kFrameMagic;
    uint16_t checksum = 0;
    uint16_t headerLength = kFrameHeaderSize;
    uint16_t tag = 0;
    uint16_t msgId = 0;
    uint16_t payloadLength = 0;

    static uint16_t Checksum(uint16_t tag, uint16_t msgId, uint16_t payloadLength);

    // A complete header for a body of the given length, checksum included.
    static tcFrameHeader For(uint16_t msgId, uint16_t tag, uint16_t payloadLength);

    // The tag a sender puts on a message: the GPIO pin configuration message is told apart by 1.
    static uint16_t TagFor(uint16_t msgId);

    // Magic, header length and checksum agree and the payload fits the receive buffer.
    bool IsValid() const;

    void ToWire(uint8_t out[kFrameHeaderSize]) const;
    static tcFrameHeader FromWire(const uint8_t in[kFrameHeaderSize]);
};

// Header and body as one contiguous buffer, ready to write on the link. Fails, leaving `frame`
// empty, for a body that the receiver would refuse.
[[nodiscard]] bool BuildFrame(uint16_t msgId, uint16_t tag, const std::vector<uint8_t>& body,
                              std::vector<uint8_t>& frame);
// The same with the tag that tcFrameHeader::TagFor gives the message.
[[nodiscard]] bool BuildFrame(uint16_t msgId, const std::vector<uint8_t>& body,
                              std::vector<uint8_t>& frame);

#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// How a frame starts and how far a hunt for the next one goes after a false start.
struct tcFrameFormat
{
    enum class teResync {
        // Every byte may start a frame: a repeated first magic byte may itself begin one, and
        // after a bad header the hunt goes on from the byte after its false magic. For a byte
        // stream, where garbage must never cost the frame behind it.
        EveryByte,
        // A second magic byte that fails is dropped, and so is a bad header whole.
        SkipFailed,
    };

    uint16_t magic = 0;      // the first two bytes of every frame, high byte first
    size_t headerSize = 2;   // the header's bytes, magic included; at least 2
    uint16_t maxPayload = 0; // a header announcing more is refused
    teResync resync = teResync::EveryByte;
};

// Cuts frames out of received bytes, in place and without allocating while it runs: a magic pair,
// the rest of a fixed-size header, then the payload the header announces. What the header holds
// beyond the magic is the owner's to judge: AcceptHeader reads it and tells the payload length.
// Bytes outside frames and frames with a bad header are dropped silently. One hunter per stream,
// fed from one thread only.
class tcFrameHunter
{
public:
    explicit tcFrameHunter(const tcFrameFormat& format);
    virtual ~tcFrameHunter();

    tcFrameHunter(const tcFrameHunter&) = delete;
    tcFrameHunter& operator=(const tcFrameHunter&) = delete;

    // Forgets a half-received frame.
    void Reset();

    // Accepts any split of the input, from one byte to many frames, and calls OnPayload for every
    // complete accepted frame in order before it returns. Null data counts as no bytes.
    void Feed(const uint8_t* data, size_t count);

private:
    // `header` holds the format's headerSize bytes, the magic first. False refuses the header;
    // true sets `payloadLength`, and a length beyond the format's maxPayload is refused too.
    [[nodiscard]] virtual bool AcceptHeader(const uint8_t* header, uint16_t& payloadLength) = 0;
    // The payload of the header last accepted, after the hunter was reset for the next frame.
    // `payload` points into the hunter's own buffer and is valid only during the call.
    virtual void OnPayload(const uint8_t* payload, uint16_t length) = 0;

    enum class teState {
        HuntMagicHigh,
        HuntMagicLow,
        Header,
        Payload
    };

    void HeaderComplete();
    void Deliver();

    const tcFrameFormat m_format;
    teState m_state = teState::HuntMagicHigh;
    std::vector<uint8_t> m_header;
    std::vector<uint8_t> m_rehunt; // the bytes of a bad header after its magic, hunted again
    std::vector<uint8_t> m_payload;
    uint16_t m_payloadLength = 0;
    size_t m_count = 0;
};

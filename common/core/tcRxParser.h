#pragma once

#include "common/core/tcFrameHeader.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace IddComms {

// Cuts whole frames out of a unit's TCP byte stream, in place and without allocating while it
// runs. Bytes outside frames and frames with a bad header are dropped silently, and reception
// resynchronises on the next magic pair. One parser per connection, fed from that connection's
// receive thread only.
class tcRxParser
{
public:
    tcRxParser();
    virtual ~tcRxParser();

    tcRxParser(const tcRxParser&) = delete;
    tcRxParser& operator=(const tcRxParser&) = delete;

    // Forgets a half-received frame; called for every new connection.
    void Reset();

    // Accepts any split of the stream, from one byte to many frames, and calls OnFrame for every
    // complete valid frame in stream order before it returns.
    void Feed(const uint8_t* data, size_t count);

protected:
    // Runs on the feeding thread. `payload` points into the parser's own buffer and is valid only
    // during the call: an implementation that keeps it copies it.
    virtual void OnFrame(tcFrameHeader header, const uint8_t* payload, uint16_t length) = 0;

private:
    enum class teState {
        HuntMagicHigh,
        HuntMagicLow,
        Header,
        Payload
    };

    void HeaderComplete();

    teState m_state = teState::HuntMagicHigh;
    uint8_t m_headerBytes[kFrameHeaderSize] = {};
    tcFrameHeader m_header;
    std::unique_ptr<uint8_t[]> m_payload;
    uint16_t m_count = 0;
};

} // namespace IddComms

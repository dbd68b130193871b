#pragma once

#include "common/core/tcFrameHeader.h"
#include "common/core/tcFrameHunter.h"

#include <cstddef>
#include <cstdint>

namespace IddComms {

// Cuts whole frames out of a unit's TCP byte stream, in place and without allocating while it
// runs. Bytes outside frames and frames with a bad header are dropped silently, and reception
// resynchronises on the next magic pair. One parser per connection, fed from that connection's
// receive thread only.
class tcRxParser : private tcFrameHunter
{
public:
    tcRxParser();
    ~tcRxParser() override;

    // Forgets a half-received frame; called for every new connection.
    using tcFrameHunter::Reset;

    // Accepts any split of the stream, from one byte to many frames, and calls OnFrame for every
    // complete valid frame in stream order before it returns.
    using tcFrameHunter::Feed;

protected:
    // Runs on the feeding thread. `payload` points into the parser's own buffer and is valid only
    // during the call: an implementation that keeps it copies it.
    virtual void OnFrame(tcFrameHeader header, const uint8_t* payload, uint16_t length) = 0;

private:
    [[nodiscard]] bool AcceptHeader(const uint8_t* header, uint16_t& payloadLength) override;
    void OnPayload(const uint8_t* payload, uint16_t length) override;

    tcFrameHeader m_header;
};

} // namespace IddComms

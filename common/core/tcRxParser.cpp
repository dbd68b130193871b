#include "common/core/tcRxParser.h"

#include <algorithm>
#include <cstring>

namespace IddComms {

namespace {
constexpr uint8_t kMagicHigh = kFrameMagic >> 8;
constexpr uint8_t kMagicLow = kFrameMagic & 0xFF;
} // namespace

tcRxParser::tcRxParser() : m_payload(new uint8_t[kFrameMaxPayload + 1]) {}

tcRxParser::~tcRxParser() = default;

void tcRxParser::Reset()
{
    m_state = teState::HuntMagicHigh;
    m_count = 0;
}

void tcRxParser::Feed(const uint8_t* data, size_t count)
{
    if (!data)
        return;
    size_t pos = 0;
    while (pos < count) {
        switch (m_state) {
        case teState::HuntMagicHigh:
            if (data[pos++] == kMagicHigh)
                m_state = teState::HuntMagicLow;
            break;
        case teState::HuntMagicLow: {
            // A repeated first magic byte may itself start the frame, so garbage that ends in
            // one never costs the frame behind it.
            const uint8_t byte = data[pos++];
            if (byte == kMagicLow) {
                m_headerBytes[0] = kMagicHigh;
                m_headerBytes[1] = kMagicLow;
                m_count = 2;
                m_state = teState::Header;
            } else if (byte != kMagicHigh) {
                Reset();
            }
            break;
        }
        case teState::Header:
            m_headerBytes[m_count++] = data[pos++];
            if (m_count == kFrameHeaderSize)
                HeaderComplete();
            break;
        case teState::Payload: {
            // The payload is copied in runs rather than byte by byte; the length was checked
            // against the buffer when the header arrived.
            const size_t run = std::min<size_t>(count - pos, m_header.payloadLength - m_count);
            std::memcpy(m_payload.get() + m_count, data + pos, run);
            pos += run;
            m_count = static_cast<uint16_t>(m_count + run);
            if (m_count == m_header.payloadLength) {
                Reset();
                OnFrame(m_header, m_payload.get(), m_header.payloadLength);
            }
            break;
        }
        }
    }
}

void tcRxParser::HeaderComplete()
{
    m_header = tcFrameHeader::FromWire(m_headerBytes);
    if (!m_header.IsValid()) {
        // A magic pair inside garbage starts a false header that may reach into the real frame
        // behind it: hunt again from the byte after the false magic. Fewer than a header's worth
        // of bytes are fed back, so this cannot complete another header and recurse.
        uint8_t rest[kFrameHeaderSize - 1];
        std::memcpy(rest, m_headerBytes + 1, sizeof rest);
        Reset();
        Feed(rest, sizeof rest);
        return;
    }
    if (m_header.payloadLength == 0) {
        Reset();
        OnFrame(m_header, m_payload.get(), 0);
        return;
    }
    m_state = teState::Payload;
    m_count = 0;
}

} // namespace IddComms

#include "common/core/tcFrameHunter.h"

#include "common/core/ByteCodec.h"

#include <algorithm>
#include <cstring>

tcFrameHunter::tcFrameHunter(const tcFrameFormat& format)
    : m_format(format), m_header(std::max<size_t>(format.headerSize, 2)),
      m_rehunt(m_header.size() - 1), m_payload(format.maxPayload)
{}

tcFrameHunter::~tcFrameHunter() = default;

void tcFrameHunter::Reset()
{
    m_state = teState::HuntMagicHigh;
    m_count = 0;
}

void tcFrameHunter::Feed(const uint8_t* data, size_t count)
{
    const uint8_t magicHigh = static_cast<uint8_t>(m_format.magic >> 8);
    const uint8_t magicLow = static_cast<uint8_t>(m_format.magic);
    tcByteReader reader(data, count);
    uint8_t byte = 0;
    while (!reader.AtEnd()) {
        switch (m_state) {
        case teState::HuntMagicHigh:
            if (reader.GetU8(byte) && byte == magicHigh)
                m_state = teState::HuntMagicLow;
            break;
        case teState::HuntMagicLow:
            if (!reader.GetU8(byte))
                break;
            if (byte == magicLow) {
                m_header[0] = magicHigh;
                m_header[1] = magicLow;
                m_count = 2;
                m_state = teState::Header;
                if (m_count == m_header.size())
                    HeaderComplete();
            } else if (byte != magicHigh ||
                       m_format.resync == tcFrameFormat::teResync::SkipFailed) {
                Reset();
            }
            break;
        case teState::Header:
            if (reader.GetU8(byte)) {
                m_header[m_count++] = byte;
                if (m_count == m_header.size())
                    HeaderComplete();
            }
            break;
        case teState::Payload: {
            // The payload is copied in runs rather than byte by byte; its length was checked
            // against the buffer when the header was accepted.
            const size_t run = std::min(reader.Remaining(), m_payloadLength - m_count);
            const uint8_t* bytes = nullptr;
            if (reader.GetSpan(run, bytes)) {
                std::memcpy(m_payload.data() + m_count, bytes, run);
                m_count += run;
            }
            if (m_count == m_payloadLength)
                Deliver();
            break;
        }
        }
    }
}

void tcFrameHunter::HeaderComplete()
{
    uint16_t length = 0;
    if (!AcceptHeader(m_header.data(), length) || length > m_payload.size()) {
        Reset();
        if (m_format.resync == tcFrameFormat::teResync::EveryByte) {
            // A magic pair inside garbage starts a false header that may reach into the real
            // frame behind it: hunt again from the byte after the false magic. Fewer than a
            // header's worth of bytes are fed back, so this cannot complete another header and
            // recurse.
            std::copy(m_header.begin() + 1, m_header.end(), m_rehunt.begin());
            Feed(m_rehunt.data(), m_rehunt.size());
        }
        return;
    }
    m_payloadLength = length;
    m_count = 0;
    m_state = teState::Payload;
    if (length == 0)
        Deliver();
}

void tcFrameHunter::Deliver()
{
    const uint16_t length = m_payloadLength;
    Reset();
    OnPayload(m_payload.data(), length);
}

#include "common/core/tcRxParser.h"

namespace IddComms {

namespace {
// A stream: garbage between frames never costs the frame behind it.
constexpr tcFrameFormat kFormat{kFrameMagic, kFrameHeaderSize, kFrameMaxPayload,
                                tcFrameFormat::teResync::EveryByte};
} // namespace

tcRxParser::tcRxParser() : tcFrameHunter(kFormat) {}

tcRxParser::~tcRxParser() = default;

bool tcRxParser::AcceptHeader(const uint8_t* header, uint16_t& payloadLength)
{
    m_header = tcFrameHeader::FromWire(header);
    payloadLength = m_header.payloadLength;
    return m_header.IsValid();
}

void tcRxParser::OnPayload(const uint8_t* payload, uint16_t length)
{
    OnFrame(m_header, payload, length);
}

} // namespace IddComms

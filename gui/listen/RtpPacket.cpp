/*
 * Reads the fixed RTP header, decides whether a datagram's payload can be used, and counts the
 * gaps between datagrams. The check keeps no state, while tcRtpSequence remembers the last number
 * and so serves one stream only.
 */
#include "gui/listen/RtpPacket.h"

teRtpVerdict CheckRtpPacket(const uint8_t* data, size_t length, uint16_t expectedPayloadType,
                            tcRtpHeader& header)
{
    // Here the header is left untouched; the other verdicts fill it, so a caller can report what
    // arrived.
    if (length < tcRtpHeader::kSize)
        return teRtpVerdict::Short;
    header.version = static_cast<uint8_t>(data[0] >> 6);
    header.padding = (data[0] & 0x20) != 0;
    header.extension = (data[0] & 0x10) != 0;
    header.csrcCount = static_cast<uint8_t>(data[0] & 0x0F);
    header.marker = (data[1] & 0x80) != 0;
    header.payloadType = static_cast<uint8_t>(data[1] & 0x7F);
    header.sequence = static_cast<uint16_t>(data[2] << 8 | data[3]);
    header.timestamp = static_cast<uint32_t>(data[4]) << 24 | static_cast<uint32_t>(data[5]) << 16 |
                       static_cast<uint32_t>(data[6]) << 8 | data[7];
    header.ssrc = static_cast<uint32_t>(data[8]) << 24 | static_cast<uint32_t>(data[9]) << 16 |
                  static_cast<uint32_t>(data[10]) << 8 | data[11];
    if (header.version != 2 ||
        (header.payloadType != expectedPayloadType && header.payloadType != kRtpListenPayloadType &&
         header.payloadType != kRtpListenPayloadTypeAlt))
        return teRtpVerdict::WrongVersionOrType;
    if (header.csrcCount != 0 || header.extension)
        return teRtpVerdict::Extended;
    return teRtpVerdict::Accepted;
}

uint16_t tcRtpSequence::Next(uint16_t sequence)
{
    constexpr uint16_t kHalfRange = 0x8000;
    const bool started = m_started;
    const uint16_t last = m_last;
    // The cast keeps the distance right across the wrap: from 65534 to 1 is a step of 3, so 2 are
    // missing.
    const uint16_t step = static_cast<uint16_t>(sequence - last);
    m_started = true;
    m_last = sequence;
    // A step of half the number range or more is a late datagram, not a gap; but exactly half,
    // reached without wrapping, is a jump ahead, as plain subtraction says.
    const bool late = sequence > last ? step > kHalfRange : step >= kHalfRange;
    // After 10, a late 8 gives step 65534 and returns 0. As 8 is now the last number, a following
    // 11 reports 2 missing.
    if (!started || step == 0 || late)
        return 0;
    return static_cast<uint16_t>(step - 1);
}

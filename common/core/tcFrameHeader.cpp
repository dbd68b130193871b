/*
 * Builds and checks the 12-byte header in front of a message body. Sending runs from BuildFrame
 * through For and ToWire; receiving needs FromWire first and then IsValid, since FromWire copies
 * the six words without judging them.
 */
#include "common/core/tcFrameHeader.h"

#include "common/core/ByteCodec.h"
#include "common/core/MessageCatalogue.h"

uint16_t tcFrameHeader::Checksum(uint16_t tag, uint16_t msgId, uint16_t payloadLength)
{
    // The sum is cut to 16 bits and so wraps modulo 65536; tag 0, message 5 and length 100 give
    // 0x4447 + 12 + 105 = 0x44BC.
    return static_cast<uint16_t>(kFrameMagic + kFrameHeaderSize + tag + msgId + payloadLength);
}

tcFrameHeader tcFrameHeader::For(uint16_t msgId, uint16_t tag, uint16_t payloadLength)
{
    tcFrameHeader header;
    header.tag = tag;
    header.msgId = msgId;
    header.payloadLength = payloadLength;
    header.checksum = Checksum(tag, msgId, payloadLength);
    return header;
}

uint16_t tcFrameHeader::TagFor(uint16_t msgId)
{
    return msgId == kMsgGpioPinConfig ? 1 : 0;
}

bool tcFrameHeader::IsValid() const
{
    // Checksum adds the constants, not the received magic and header length, so those two need
    // their own comparisons.
    return magic == kFrameMagic && headerLength == kFrameHeaderSize &&
           checksum == Checksum(tag, msgId, payloadLength) && payloadLength <= kFrameMaxPayload;
}

void tcFrameHeader::ToWire(uint8_t out[kFrameHeaderSize]) const
{
    const uint16_t words[] = {magic, checksum, headerLength, tag, msgId, payloadLength};
    PutWordsBE(words, 6, out);
}

tcFrameHeader tcFrameHeader::FromWire(const uint8_t in[kFrameHeaderSize])
{
    uint16_t words[6];
    GetWordsBE(in, 6, words);
    tcFrameHeader header;
    header.magic = words[0];
    header.checksum = words[1];
    header.headerLength = words[2];
    header.tag = words[3];
    header.msgId = words[4];
    header.payloadLength = words[5];
    return header;
}

bool BuildFrame(uint16_t msgId, const std::vector<uint8_t>& body, std::vector<uint8_t>& frame)
{
    return BuildFrame(msgId, tcFrameHeader::TagFor(msgId), body, frame);
}

bool BuildFrame(uint16_t msgId, uint16_t tag, const std::vector<uint8_t>& body,
                std::vector<uint8_t>& frame)
{
    frame.clear();
    // This must come before the cast to 16 bits, which would turn 65537 bytes into a length of 1.
    if (body.size() > kFrameMaxPayload)
        return false;
    const tcFrameHeader header = tcFrameHeader::For(msgId, tag, static_cast<uint16_t>(body.size()));
    frame.resize(kFrameHeaderSize);
    header.ToWire(frame.data());
    frame.insert(frame.end(), body.begin(), body.end());
    return true;
}

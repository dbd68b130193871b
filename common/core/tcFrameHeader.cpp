#include "common/core/tcFrameHeader.h"

#include "common/core/ByteCodec.h"
#include "common/core/MessageCatalogue.h"

uint16_t tcFrameHeader::Checksum(uint16_t tag, uint16_t msgId, uint16_t payloadLength)
{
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
    return magic == kFrameMagic && headerLength == kFrameHeaderSize &&
           checksum == Checksum(tag, msgId, payloadLength) && payloadLength <= kFrameMaxPayload;
}

void tcFrameHeader::ToWire(uint8_t out[kFrameHeaderSize]) const
{
    const uint16_t words[] = {magic, checksum, headerLength, tag, msgId, payloadLength};
    for (size_t i = 0; i < 6; ++i) {
        out[2 * i] = static_cast<uint8_t>(words[i] >> 8);
        out[2 * i + 1] = static_cast<uint8_t>(words[i]);
    }
}

tcFrameHeader tcFrameHeader::FromWire(const uint8_t in[kFrameHeaderSize])
{
    tcFrameHeader header;
    tcByteReader reader(in, kFrameHeaderSize);
    // Twelve bytes always hold six words, so none of these reads can fail.
    (void)(reader.GetU16(header.magic) && reader.GetU16(header.checksum) &&
           reader.GetU16(header.headerLength) && reader.GetU16(header.tag) &&
           reader.GetU16(header.msgId) && reader.GetU16(header.payloadLength));
    return header;
}

bool BuildFrame(uint16_t msgId, const std::vector<uint8_t>& body, std::vector<uint8_t>& frame)
{
    frame.clear();
    if (body.size() > kFrameMaxPayload)
        return false;
    const tcFrameHeader header =
        tcFrameHeader::For(msgId, tcFrameHeader::TagFor(msgId), static_cast<uint16_t>(body.size()));
    frame.resize(kFrameHeaderSize);
    header.ToWire(frame.data());
    frame.insert(frame.end(), body.begin(), body.end());
    return true;
}

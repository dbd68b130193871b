/*
 * Writes and reads the locator message bodies as tagged elements placed around a device record.
 * The record's decoder also delivers the old CRC, but not the reply port, so pings and sets walk
 * the payload a second time for it. A removal notice has no record and is read by a walk of its
 * own.
 */
#include "common/core/LocatorMessages.h"

#include "common/core/ByteCodec.h"
#include "common/core/tcLocatorFrame.h"

namespace IddTlnxLocator {

namespace {

// The last reply port element of a ping or set; 0 when there is none or it is not 16 bits.
uint16_t ReplyPortOf(const uint8_t* data, size_t length)
{
    tcElementWalk walk(data, length);
    tcElement element;
    uint16_t port = 0;
    while (walk.Next(element)) {
        tcByteReader value(element.value, element.length);
        // The port is read inside the condition: a 2-byte value is stored and the branch is
        // skipped, any other length resets the port. A good 5000 followed by a 3-byte element
        // therefore gives 0.
        if (element.tag == kTagReplyPort && (element.length != 2 || !value.GetU16(port)))
            port = 0;
    }
    return port;
}

} // namespace

void tcPingMsg::Encode(tcDynArray<uint8_t>& out) const
{
    out.Free();
    PutTlvU16(out, kTagReplyPort, replyPort);
    record.Encode(out);
}

int tcPingMsg::Decode(const uint8_t* data, size_t length)
{
    replyPort = ReplyPortOf(data, length);
    return record.Decode(data, length);
}

void tcDevInfoMsg::Encode(tcDynArray<uint8_t>& out) const
{
    out.Free();
    record.Encode(out);
    if (oldCrc != 0)
        PutTlvU32(out, kTagOldCrc, oldCrc);
}

int tcDevInfoMsg::Decode(const uint8_t* data, size_t length)
{
    return record.Decode(data, length, &oldCrc);
}

void tcDevRemovedMsg::Encode(tcDynArray<uint8_t>& out) const
{
    out.Free();
    PutTlvU32(out, kTagOldCrc, crc);
}

void tcDevRemovedMsg::Decode(const uint8_t* data, size_t length)
{
    // Cleared first, so a reused message does not keep its earlier CRC when the payload names
    // none.
    crc = 0;
    tcElementWalk walk(data, length);
    tcElement element;
    while (walk.Next(element)) {
        if (element.tag != kTagOldCrc)
            continue;
        // A value of the wrong length reads as 0, as the record's old CRC does.
        uint32_t value = 0;
        (void)GetTlvU32(element, value);
        // No early exit: when the element is repeated, the last one counts.
        crc = value;
    }
}

void tcSetMsg::Encode(tcDynArray<uint8_t>& out) const
{
    out.Free();
    PutTlvU16(out, kTagReplyPort, replyPort);
    // Written even when it is 0, unlike in tcDevInfoMsg.
    PutTlvU32(out, kTagOldCrc, oldCrc);
    record.Encode(out);
}

int tcSetMsg::Decode(const uint8_t* data, size_t length)
{
    replyPort = ReplyPortOf(data, length);
    return record.Decode(data, length, &oldCrc);
}

} // namespace IddTlnxLocator

/*
 * Builds and reads the locator's messages as tagged elements: each message handles its own fields,
 * while the device record encodes and decodes itself.
 */
#include "gui/discovery/LocatorMessages.h"

#include "gui/discovery/tcLocatorFrame.h"

namespace IddTlnxLocator {

void tcPingMsg::Encode(tcDynArray<uint8_t>& out) const
{
    out.Free();
    PutTlvU16(out, kTagReplyPort, replyPort);
    record.Encode(out);
}

int tcDevInfoMsg::Decode(const uint8_t* data, size_t length)
{
    return record.Decode(data, length, &oldCrc);
}

void tcDevRemovedMsg::Decode(const uint8_t* data, size_t length)
{
    // Cleared first, so a packet without the tag leaves 0 and not the value of an earlier decode;
    // if the tag repeats, the last one counts.
    crc = 0;
    tcElementWalk walk(data, length);
    tcElement element;
    while (walk.Next(element)) {
        if (element.tag != kTagOldCrc)
            continue;
        // A value of the wrong length reads as 0, as the record's old CRC does.
        uint32_t value = 0;
        (void)GetTlvU32(element, value);
        crc = value;
    }
}

void tcSetMsg::Encode(tcDynArray<uint8_t>& out) const
{
    out.Free();
    PutTlvU16(out, kTagReplyPort, replyPort);
    PutTlvU32(out, kTagOldCrc, oldCrc);
    record.Encode(out);
}

} // namespace IddTlnxLocator

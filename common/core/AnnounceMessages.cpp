/*
 * Converts announcement headers between host fields and their 16 wire bytes, and joins header and
 * body into one datagram. For() fills in the checksum that IsValid() later recomputes. Reading a
 * header does not validate it, so FromWire() has to be followed by IsValid(). The two Decode()
 * methods take the body alone, without the header.
 */
#include "common/core/AnnounceMessages.h"

#include "common/core/ByteCodec.h"

uint16_t tcAnnounceHeader::ComputeChecksum() const
{
    // The sum is formed in int and keeps its low 16 bits: type 11 with word 8 0xFFFD and zeros
    // elsewhere gives 19255 + 16 + 11 + 65533 = 84815, stored as 19279.
    return static_cast<uint16_t>(magic + headerLength + reserved + packetType + systemId + word7 +
                                 word8);
}

tcAnnounceHeader tcAnnounceHeader::For(uint16_t packetType, uint16_t systemId, uint16_t word7,
                                       uint16_t word8)
{
    tcAnnounceHeader header;
    header.packetType = packetType;
    header.systemId = systemId;
    header.word7 = word7;
    header.word8 = word8;
    // Comes last because the sum covers the words set above; changing one afterwards makes
    // IsValid() fail.
    header.checksum = header.ComputeChecksum();
    return header;
}

bool tcAnnounceHeader::IsValid() const
{
    return magic == kAnnounceMagic && headerLength == kAnnounceHeaderSize &&
           checksum == ComputeChecksum();
}

void tcAnnounceHeader::ToWire(uint8_t out[kAnnounceHeaderSize]) const
{
    // Wire order, which FromWire() mirrors index by index.
    const uint16_t words[] = {magic,      checksum, headerLength, reserved,
                              packetType, systemId, word7,        word8};
    PutWordsBE(words, 8, out);
}

bool tcAnnounceHeader::FromWire(const uint8_t* data, size_t size, tcAnnounceHeader& out)
{
    if (!data || size < kAnnounceHeaderSize)
        return false;
    uint16_t words[8];
    GetWordsBE(data, 8, words);
    out.magic = words[0];
    out.checksum = words[1];
    out.headerLength = words[2];
    out.reserved = words[3];
    out.packetType = words[4];
    out.systemId = words[5];
    out.word7 = words[6];
    out.word8 = words[7];
    return true;
}

std::vector<uint8_t> BuildAnnounce(const tcAnnounceHeader& header, const std::vector<uint8_t>& body)
{
    std::vector<uint8_t> datagram(kAnnounceHeaderSize);
    header.ToWire(datagram.data());
    datagram.insert(datagram.end(), body.begin(), body.end());
    return datagram;
}

namespace tcIddK7Gui {

int tcTrellDelete::Decode(const uint8_t* body, size_t length)
{
    tcTlvSeen seen;
    DecodeFields(body, length, &seen);
    // The fields are decoded before this test, so the record may be partly overwritten even when
    // -1 is returned.
    return length == 0 || !seen.Has(3) ? -1 : 0;
}

int tcTrellAnnounce::Decode(const uint8_t* body, size_t length)
{
    tcTlvSeen seen;
    DecodeFields(body, length, &seen);
    // Needs the elements DecodeFields() noted in seen, so it has to run after it.
    ApplyDefaultSignalCounts(info, seen);
    return 0;
}

} // namespace tcIddK7Gui

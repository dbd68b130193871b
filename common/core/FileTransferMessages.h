#pragma once

#include "common/core/TlvFields.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Files moved inside a unit's TCP link: a request opens a transfer, data messages carry its
// blocks, acknowledgements go both ways. Elements 139 and 140 identify the transfer in every
// message of it.

namespace tcIddK7Gui {

// "File Transfer Request".
struct tcFileXReq : tcTlvRecord<tcFileXReq>
{
    uint8_t element136 = 0;
    std::string element137;
    std::string element138;
    uint32_t element139 = 0;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(136, self.element136);
        v(137, self.element137);
        v(138, self.element138);
        v(139, self.element139);
    }
};

// "File Transfer Ack".
struct tcFileXAck : tcTlvRecord<tcFileXAck>
{
    uint32_t element139 = 0;
    uint32_t element140 = 0;
    uint8_t element141 = 0;
    std::string element142;
    uint32_t element143 = 0;
    uint32_t element144 = 0;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(139, self.element139);
        v(140, self.element140);
        v(141, self.element141);
        v(142, self.element142);
        v(143, self.element143);
        v(144, self.element144);
    }
};

// "File Transfer Data": one block of a file.
struct tcFileXData : tcTlvRecord<tcFileXData>
{
    static constexpr size_t kMaxBlock = 1024;

    uint32_t element139 = 0;
    uint32_t element140 = 0;
    // 1 for the first block of a transfer, one more for each further block.
    uint32_t blockNumber = 0;
    uint32_t element144 = 0;
    // At most kMaxBlock bytes; its size is the block length on the wire. A received element 145
    // that is longer leaves the block empty and sets blockTooLong, so that a receiver can tell it
    // from an empty block.
    std::vector<uint8_t> block;
    bool blockTooLong = false;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(139, self.element139);
        v(140, self.element140);
        v(143, self.blockNumber);
        v(144, self.element144);
        v.Custom(145, self, ReadBlock, WriteBlock);
    }

private:
    static void ReadBlock(const tcTlvElement& e, tcFileXData& data);
    static void WriteBlock(std::vector<uint8_t>& out, const tcFileXData& data);
};

// "File Transfer Ack Req".
struct tcFileXAckReq : tcTlvRecord<tcFileXAckReq>
{
    uint32_t element139 = 0;
    uint32_t element140 = 0;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(139, self.element139);
        v(140, self.element140);
    }
};

} // namespace tcIddK7Gui

/*
 * Computes CRC-32 and CRC-16 one byte at a time from two 256-entry tables. A checksum starts with
 * CrcInit, takes any number of updates and ends with CrcFinal, all with the same mode. The running
 * value stays with the caller, so several checksums can be in progress at once.
 */
#include "common/core/Crc.h"

#include <cstring>

namespace {

struct tcCrcTables
{
    uint32_t m_t32[256];
    uint16_t m_t16[256];
};

tcCrcTables BuildTables()
{
    tcCrcTables tables{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c32 = i;
        uint32_t c16 = i << 8;
        // Each entry is the effect of eight single-bit steps on one byte. The reflected CRC-32
        // tests the low bit, CRC-16 bit 15. Bits that c16 shifts above bit 15 are not tested
        // again, and the cast drops them: for i = 1 it goes from 0x100 to 0x8000 in seven steps,
        // then to 0x11021, stored as 0x1021.
        for (int bit = 0; bit < 8; ++bit) {
            c32 = (c32 & 1u) ? (c32 >> 1) ^ 0xEDB88320u : c32 >> 1;
            c16 = (c16 & 0x8000u) ? (c16 << 1) ^ 0x1021u : c16 << 1;
        }
        tables.m_t32[i] = c32;
        tables.m_t16[i] = static_cast<uint16_t>(c16);
    }
    return tables;
}

// C++ guarantees that a function-local static is initialised exactly once, even when several
// threads arrive at the same time; afterwards the tables are only read.
const tcCrcTables& Tables()
{
    static const tcCrcTables tables = BuildTables();
    return tables;
}

uint32_t Feed(const tcCrcTables& tables, uint32_t crc, uint8_t byte, int mode)
{
    switch (mode) {
    case kCrcMode32:
        // In the reflected form the low byte leaves the register first, so it picks the entry.
        return (crc >> 8) ^ tables.m_t32[(crc ^ byte) & 0xFFu];
    case kCrcMode16:
        // Masking the index keeps a value that arrives wider than 16 bits inside the table.
        return (tables.m_t16[((crc >> 8) ^ byte) & 0xFFu] ^ (crc << 8)) & 0xFFFFu;
    default:
        return crc;
    }
}

} // namespace

void CrcInitTables()
{
    static_cast<void>(Tables());
}

uint32_t CrcInit(int mode)
{
    switch (mode) {
    case kCrcMode32:
        return 0xFFFFFFFFu;
    case kCrcMode16:
        return 0xFFFFu;
    default:
        return 0;
    }
}

uint32_t CrcUpdate(uint32_t crc, const uint8_t* data, size_t length, int mode)
{
    if (data == nullptr) {
        return crc;
    }
    const tcCrcTables& tables = Tables();
    for (size_t i = 0; i < length; ++i) {
        crc = Feed(tables, crc, data[i], mode);
    }
    return crc;
}

uint32_t CrcUpdateStr(uint32_t crc, const char* text, int mode)
{
    if (text == nullptr) {
        return crc;
    }
    return CrcUpdate(crc, reinterpret_cast<const uint8_t*>(text), std::strlen(text), mode);
}

uint32_t CrcUpdateByte(uint32_t crc, uint8_t byte, int mode)
{
    return Feed(Tables(), crc, byte, mode);
}

uint32_t CrcUpdateU32(uint32_t crc, uint32_t value, int mode)
{
    // Shifting fixes the order whatever the host's byte order: 0x01020304 feeds 1, 2, 3, 4.
    const uint8_t bytes[4] = {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                              static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
    return CrcUpdate(crc, bytes, sizeof bytes, mode);
}

uint32_t CrcFinal(uint32_t crc, int mode)
{
    switch (mode) {
    case kCrcMode32:
        return ~crc;
    case kCrcMode16:
        return crc & 0xFFFFu;
    default:
        return crc;
    }
}

uint32_t CrcCompute(const uint8_t* data, size_t length, int mode)
{
    // Empty or null data gives 0 in mode 32, the complement of the start value, and 0xFFFF in mode
    // 16.
    return CrcFinal(CrcUpdate(CrcInit(mode), data, length, mode), mode);
}

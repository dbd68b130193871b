#pragma once

#include "tests/support/HexBytes.h"

#include <cstdint>
#include <vector>

// Unit configuration files as units write them, built by the tests' own hand rather than by the
// program's reader, so that a fault shared by both cannot hide.

inline uint32_t UnitConfigCrc32(const std::vector<uint8_t>& bytes, size_t from)
{
    uint32_t crc = 0xFFFFFFFF;
    for (size_t i = from; i < bytes.size(); ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The header, the CRC of the body, then the body.
inline std::vector<uint8_t> SealedUnitConfigFile(const char* header,
                                                 const std::vector<uint8_t>& body)
{
    std::vector<uint8_t> file(header, header + 28);
    file = file + U32(0) + body;
    const uint32_t crc = UnitConfigCrc32(file, 32);
    file[28] = uint8_t(crc >> 24);
    file[29] = uint8_t(crc >> 16);
    file[30] = uint8_t(crc >> 8);
    file[31] = uint8_t(crc);
    return file;
}

// Header, CRC, the identity block when given, then the rest.
inline std::vector<uint8_t> UnitConfigFile(const std::vector<uint8_t>& identity,
                                           const char* header = "QUILLFAIRE K7 CONFIG FILE 00")
{
    const std::vector<uint8_t> block =
        identity.empty() ? std::vector<uint8_t>() : El(166, identity);
    return SealedUnitConfigFile(header, block + HexBytes("de ad be ef 00 11 22 33"));
}

// The identity block of a unit, its id and type given as hex text ("00 07").
inline std::vector<uint8_t> UnitIdentity(const char* unitId, const char* unitType)
{
    return El(2, "01") + El(3, unitId) + El(61, unitType);
}

// A valid file of the unit, of type 0x20, followed by `padding` bytes of its id, so that the
// files of different units and sizes differ.
inline std::vector<uint8_t> UnitConfigFileOf(uint16_t unitId, size_t padding = 0)
{
    const std::vector<uint8_t> id = {uint8_t(unitId >> 8), uint8_t(unitId)};
    const std::vector<uint8_t> identity = El(2, "01") + El(3, id) + El(61, "00 20");
    return SealedUnitConfigFile("QUILLFAIRE K7 CONFIG FILE 00",
                                El(166, identity) + std::vector<uint8_t>(padding, uint8_t(unitId)));
}

#pragma once

#include "common/core/tcDevInfo.h"

#include <cstddef>
#include <cstdint>

namespace IddTlnxLocator {

// The bodies of the four locator messages. The program sends pings and sets and receives device
// records and removal notices; a unit (the emulated ones) does the opposite. The encoders empty
// the array first; a decoder returning 1 met a malformed address block, and the caller then drops
// the whole message.

// Type 1: asks every unit to report, or only the unit whose MAC the record carries.
struct tcPingMsg
{
    tcDevInfo record;
    uint16_t replyPort = 0;

    void Encode(tcDynArray<uint8_t>& out) const;
    [[nodiscard]] int Decode(const uint8_t* data, size_t length);
};

// Type 2: a unit's record; `oldCrc` names the record it replaces, 0 when none.
struct tcDevInfoMsg
{
    tcDevInfo record;
    uint32_t oldCrc = 0;

    // Writes the old CRC only when there is one.
    void Encode(tcDynArray<uint8_t>& out) const;
    [[nodiscard]] int Decode(const uint8_t* data, size_t length);
};

// Type 3: the record with this CRC no longer holds; 0 when the payload names none.
struct tcDevRemovedMsg
{
    uint32_t crc = 0;

    void Encode(tcDynArray<uint8_t>& out) const;
    void Decode(const uint8_t* data, size_t length);
};

// Type 4: changes or commands the unit whose listed record has `oldCrc`, with the values in
// `record`.
struct tcSetMsg
{
    uint32_t oldCrc = 0;
    tcDevInfo record;
    uint16_t replyPort = 0;

    void Encode(tcDynArray<uint8_t>& out) const;
    [[nodiscard]] int Decode(const uint8_t* data, size_t length);
};

} // namespace IddTlnxLocator

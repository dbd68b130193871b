#pragma once

#include "common/core/TlvFields.h"
#include "common/core/TrellBlock.h"
#include "common/core/tcTrellInfo.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// A unit's configuration backup starts with a fixed header text, a CRC-32 (big-endian) of every
// byte after it, and one element whose value identifies the unit the configuration belongs to:
//
//   0   28 bytes  kConfigFileHeader, no NUL
//   28  4 bytes   CRC-32 of bytes 32 to the end of the file
//   32  4 + n     element kConfigFileBlockType holding n bytes of identity elements
//   36 + n        the configuration itself
//
// A restore checks the CRC, then the header, then reads the identity, so the operator can be
// warned before a configuration goes to a unit it was not made for.

// Where a unit keeps its configuration file: the directory token the file transfer names, and the
// file's name there.
constexpr char kConfigFileUnitFolder[] = "%CFG%";
constexpr char kConfigFileUnitName[] = "full_config.dat";

constexpr char kConfigFileHeader[] = "QUILLFAIRE K7 CONFIG FILE 00";
constexpr size_t kConfigFileHeaderSize = sizeof(kConfigFileHeader) - 1;
constexpr size_t kConfigFileCrcOffset = 28;
constexpr size_t kConfigFileBlockOffset = 32;
constexpr uint16_t kConfigFileBlockType = 166;

namespace tcIddK7Gui {

struct tcConfigFileInfo : tcTlvRecord<tcConfigFileInfo>
{
    // The identity block does not carry element 236, which stays 0 here.
    static tcTrellInfo ZeroInfo()
    {
        tcTrellInfo zero;
        zero.element236 = 0;
        return zero;
    }

    uint8_t blockKind = 0;
    uint16_t unitId = 0;
    uint16_t status = 0; // anything but 0 refuses the block
    tcTrellInfo info = ZeroInfo();

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(2, self.blockKind);
        v(3, self.unitId);
        v(168, self.status);
        TrellBlockFields(self.info, v);
    }

    // 0 when the block kind and the unit id arrived well-formed and the status is 0, else -1. The
    // fields are filled either way; counts the block leaves out take the unit type's defaults.
    [[nodiscard]] int Decode(const uint8_t* body, size_t length);
};

} // namespace tcIddK7Gui

// True when the data starts with the header text.
[[nodiscard]] bool IsConfigFile(const uint8_t* data, size_t length);

// True when the CRC stored after the header matches everything that follows it. A file of 32
// bytes or less has nothing to check and fails.
[[nodiscard]] bool CheckConfigFileCrc(const uint8_t* data, size_t length);

// Reads the identity block into `info`. Returns 0, with `info` untouched, when the file is too
// short to hold a block, holds another element type at the block's place, or declares a block
// longer than the file; otherwise the size of the block element (4 + n) when the identity was
// accepted and 1 when it was refused, `info` holding what was read in both cases.
[[nodiscard]] int ReadConfigFileInfo(const uint8_t* data, size_t length,
                                     tcIddK7Gui::tcConfigFileInfo& info);

// A whole configuration file as a unit writes it: the header, the CRC, the identity block of
// `identity`, then `configuration`.
[[nodiscard]] std::vector<uint8_t> MakeConfigFile(const tcIddK7Gui::tcConfigFileInfo& identity,
                                                  const std::vector<uint8_t>& configuration);

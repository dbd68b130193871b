/*
 * Reads, checks and builds a unit's configuration backup held in memory. The reading functions do
 * not call one another, so ReadConfigFileInfo alone tests neither the header text nor the CRC.
 * Building goes from the inside out, because the CRC covers both the identity element and the
 * configuration.
 */
#include "common/core/ConfigFileIdentity.h"

#include "common/core/ByteCodec.h"
#include "common/core/Crc.h"
#include "common/core/Tlv.h"

#include <cstring>

namespace tcIddK7Gui {

int tcConfigFileInfo::Decode(const uint8_t* body, size_t length)
{
    tcTlvSeen seen;
    DecodeFields(body, length, &seen);
    ApplyDefaultSignalCounts(info, seen);
    // Element 168 is not required: in a fresh record the status is 0 until the block sets it.
    return seen.Has(2) && seen.Has(3) && status == 0 ? 0 : -1;
}

} // namespace tcIddK7Gui

bool IsConfigFile(const uint8_t* data, size_t length)
{
    tcByteReader reader(data, length);
    const uint8_t* header = nullptr;
    return reader.GetSpan(kConfigFileHeaderSize, header) &&
           std::memcmp(header, kConfigFileHeader, kConfigFileHeaderSize) == 0;
}

bool CheckConfigFileCrc(const uint8_t* data, size_t length)
{
    tcByteReader reader(data, length);
    uint32_t stored = 0;
    // The CRC ends at byte 32, so a file of 33 bytes leaves one byte to check.
    if (!reader.Skip(kConfigFileCrcOffset) || !reader.GetU32(stored) || reader.AtEnd())
        return false;
    const size_t size = reader.Remaining();
    const uint8_t* checked = nullptr;
    return reader.GetSpan(size, checked) && CrcCompute(checked, size, kCrcMode32) == stored;
}

int ReadConfigFileInfo(const uint8_t* data, size_t length, tcIddK7Gui::tcConfigFileInfo& info)
{
    tcByteReader reader(data, length);
    tcTlvHeader head;
    const uint8_t* block = nullptr;
    // The length must exceed 36, so a file ending right after the element's type and length yields
    // 0 even when it declares an empty block.
    if (length <= kConfigFileBlockOffset + kTlvHeaderSize || !reader.Skip(kConfigFileBlockOffset) ||
        !reader.GetU16(head.type) || !reader.GetU16(head.length) ||
        head.type != kConfigFileBlockType || !reader.GetSpan(head.length, block))
        return 0;
    // A block of 20 bytes gives 24. The 1 for a refusal cannot be mistaken for a size, since an
    // accepted element takes at least 4.
    return info.Decode(block, head.length) == 0 ? static_cast<int>(kTlvHeaderSize + head.length)
                                                : 1;
}

std::vector<uint8_t> MakeConfigFile(const tcIddK7Gui::tcConfigFileInfo& identity,
                                    const std::vector<uint8_t>& configuration)
{
    std::vector<uint8_t> block;
    identity.Encode(block);
    std::vector<uint8_t> checked;
    TlvPutNested(checked, kConfigFileBlockType, block);
    checked.insert(checked.end(), configuration.begin(), configuration.end());
    std::vector<uint8_t> file(kConfigFileHeader, kConfigFileHeader + kConfigFileHeaderSize);
    AppendU32BE(file, CrcCompute(checked.data(), checked.size(), kCrcMode32));
    file.insert(file.end(), checked.begin(), checked.end());
    return file;
}

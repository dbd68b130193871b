#include "common/core/AudioMessages.h"

#include <algorithm>

namespace tcIddK7Gui {

int tcVMixLioConfig::IndexOf(uint16_t code)
{
    const auto found = std::find(kCodes.begin(), kCodes.end(), code);
    return found == kCodes.end() ? -1 : static_cast<int>(found - kCodes.begin());
}

void tcVMixLioConfig::ReadCode(const tcTlvElement& e, tcVMixLioConfig& config)
{
    // A code of the wrong width names no function, so the value after it must not land on code 0.
    if (!TlvRead(e, config.pendingCode))
        config.pendingCode = kNoCode;
}

void tcVMixLioConfig::ReadValue(const tcTlvElement& e, tcVMixLioConfig& config)
{
    uint32_t value = 0;
    if (!TlvRead(e, value))
        return;
    const int index = IndexOf(config.pendingCode);
    if (index >= 0)
        config.values[static_cast<size_t>(index)] = value;
    config.pendingCode = kNoCode;
}

void tcVMixLioConfig::WritePairs(std::vector<uint8_t>& out, const tcVMixLioConfig& config)
{
    for (size_t i = 0; i < kCodeCount; ++i) {
        TlvPutU16(out, 26, kCodes[i]);
        TlvPutU32(out, 192, config.values[i]);
    }
}

} // namespace tcIddK7Gui

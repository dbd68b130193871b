// Arbitrary bytes as a whole-system configuration file. A file that reads whole must write back
// to a file that reads whole again with the same parts, so that a restore of a saved restore
// sends what the first one read.
#include "common/core/SystemConfigFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tcSystemConfig config;
    if (DecodeSystemConfig(data, size, config) != teSystemConfigRead::kOk)
        return 0;
    const std::vector<uint8_t> again = EncodeSystemConfig(config, nullptr);
    tcSystemConfig back;
    const teSystemConfigRead read = DecodeSystemConfig(again.data(), again.size(), back);
    // A file of unknown records alone writes back as the magic alone.
    if (read == teSystemConfigRead::kNoRecords)
        return 0;
    if (read != teSystemConfigRead::kOk)
        std::abort();
    if (back.lioFunctions.has_value() != config.lioFunctions.has_value() ||
        back.salvos.has_value() != config.salvos.has_value() ||
        back.clockInfo.has_value() != config.clockInfo.has_value() ||
        back.passcode.has_value() != config.passcode.has_value())
        std::abort();
    return 0;
}

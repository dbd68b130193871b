// Arbitrary files through the checks a restore makes, in its order, then the identity block
// decoder over the raw input as well, so it sees every shape and not only blocks behind a valid
// header. An accepted identity must encode to a block that decodes to the same identity.
#include "common/core/ConfigFileIdentity.h"

#include <cstdlib>

using namespace tcIddK7Gui;

namespace {

void CheckAcceptedReencodes(const tcConfigFileInfo& info)
{
    std::vector<uint8_t> block;
    info.Encode(block);
    tcConfigFileInfo back;
    std::vector<uint8_t> again;
    if (back.Decode(block.data(), block.size()) != 0)
        std::abort();
    back.Encode(again);
    if (again != block)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    (void)CheckConfigFileCrc(data, size);
    (void)IsConfigFile(data, size);
    tcConfigFileInfo info;
    const int used = ReadConfigFileInfo(data, size, info);
    if (used > 1 && kConfigFileBlockOffset + static_cast<size_t>(used) > size)
        std::abort();
    if (used > 1)
        CheckAcceptedReencodes(info);

    tcConfigFileInfo direct;
    if (direct.Decode(data, size) == 0)
        CheckAcceptedReencodes(direct);
    return 0;
}

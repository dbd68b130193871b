// Arbitrary bodies through the signal list and deletion decoders, then back through the encoders:
// a decoded record must always encode, and what it encodes must decode to the same list length.
#include "common/core/SignalListMessages.h"

#include <cstdlib>

using namespace tcIddK7Gui;

namespace {

template <class Holder>
void CheckList(const uint8_t* data, size_t size)
{
    Holder holder;
    Holder::Decode(holder, data, size);
    holder.firstChunk = true;
    std::vector<uint8_t> out;
    const size_t remaining = Holder::Encode(holder, out);
    if (out.size() > kFrameMaxPayload || remaining > holder.list.size())
        std::abort();
    Holder back;
    Holder::Decode(back, out.data(), out.size());
    if (back.list.size() != holder.list.size() - remaining)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CheckList<tlSrcPList>(data, size);
    CheckList<tlDstPList>(data, size);
    tcSrcDelete src;
    src.Decode(data, size);
    tcDeleteSrcList srcList;
    srcList.Decode(data, size);
    tcDeleteDstList dstList;
    dstList.Decode(data, size);
    return 0;
}

// Walks arbitrary bytes as element sequences, reading every element with every reader and
// descending into every element as if it were a container, down to the depth cap.
#include "common/core/Tlv.h"

#include <cstdlib>
#include <functional>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    size_t visited = 0;
    std::function<bool(const tcTlvElement&)> visit = [&](const tcTlvElement& e) {
        ++visited;
        uint8_t u8 = 0;
        bool flag = false;
        uint16_t u16 = 0;
        uint32_t u32 = 0;
        uint8_t blob[6] = {};
        std::string text;
        std::vector<uint8_t> bytes;
        std::vector<uint32_t> array;
        TlvGetU8(e.head, e.value, u8);
        TlvGetBool(e.head, e.value, flag);
        TlvGetU16(e.head, e.value, u16);
        TlvGetU32(e.head, e.value, u32);
        TlvGetBlob(e.head, e.value, blob, sizeof blob);
        TlvGetString(e.head, e.value, text);
        TlvGetBytes(e.head, e.value, bytes);
        TlvGetU32Array(e.head, e.value, array);
        if (bytes.size() != e.head.length || text.size() >= e.head.length + size_t(1))
            std::abort();
        e.WalkNested(visit);
        return (e.head.type & 1) == 0;
    };
    const tcTlvWalkResult result = TlvWalk(data, size, visit);
    // Every element costs at least its 4 head bytes.
    if (size_t(result.elements) * kTlvHeaderSize > size)
        std::abort();
    return 0;
}

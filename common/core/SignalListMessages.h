#pragma once

#include "common/core/SignalLists.h"
#include "common/core/TlvFields.h"

#include <cstdint>
#include <vector>

// Messages that name signals to delete. The list messages themselves are encoded and decoded by
// tlSrcPList and tlDstPList.

namespace tcIddK7Gui {

// "Src Delete", and "Listen Request", which carries one source id the same way.
struct tcSrcDelete : tcTlvRecord<tcSrcDelete>
{
    uint32_t srcId = 0xFFFF;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(16, self.srcId);
    }
};

struct tcDstDelete : tcTlvRecord<tcDstDelete>
{
    uint32_t dstId = 0xFFFF;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(17, self.dstId);
    }
};

// Ids in message order; an element of the wrong length gives 0.
struct tcDeleteSrcList : tcTlvRecord<tcDeleteSrcList>
{
    std::vector<uint32_t> ids;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v.Repeated(16, self.ids);
    }
};

struct tcDeleteDstList : tcTlvRecord<tcDeleteDstList>
{
    std::vector<uint32_t> ids;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v.Repeated(17, self.ids);
    }
};

} // namespace tcIddK7Gui

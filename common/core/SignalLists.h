#pragma once

#include "common/core/SignalRecords.h"
#include "common/core/tcSharedPtr.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <vector>

// One chunk of a unit's signal list, in arrival order. Lists travel by value: every copy holds its
// own holders, while the records themselves are shared and deleted with their last holder.

struct tlSrcPList
{
    // Writes as many sources from the front of the list as fit one body and returns how many are
    // left for the next body.
    static size_t Encode(const tlSrcPList& holder, std::vector<uint8_t>& out);
    // Replaces the holder's list and flags with what the body carries; a source without its id is
    // dropped.
    static int Decode(tlSrcPList& holder, const uint8_t* body, size_t length);

    std::list<tcSharedPtr<tcSrcSignal>> list;
    // The chunk carried the opening marker of the list; an encoder writes the marker only then.
    bool firstChunk = false;
    // The chunk carried the closing marker of the list.
    bool lastChunk = false;
};

struct tlDstPList
{
    static size_t Encode(const tlDstPList& holder, std::vector<uint8_t>& out);
    static int Decode(tlDstPList& holder, const uint8_t* body, size_t length);

    std::list<tcSharedPtr<tcDstSignal>> list;
    bool firstChunk = false;
    bool lastChunk = false;
};

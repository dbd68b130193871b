#pragma once

#include "emulator/tcUnitEmulator.h"

#include <vector>

// The sources or destinations of the signal list messages `msgId` an emulated unit received,
// oldest first, decoded as `tList` (tlSrcPList or tlDstPList).
template <class tList>
std::vector<typename decltype(tList::list)::value_type>
ReceivedSignals(const tcUnitEmulator& emulator, int unitId, uint16_t msgId)
{
    std::vector<typename decltype(tList::list)::value_type> received;
    for (const tcEmulatedFrame& frame : emulator.Received(unitId)) {
        if (frame.msgId != msgId)
            continue;
        tList holder;
        static_cast<void>(tList::Decode(holder, frame.body.data(), frame.body.size()));
        received.insert(received.end(), holder.list.begin(), holder.list.end());
    }
    return received;
}

#pragma once

#include "common/core/TlvFields.h"
#include "common/core/tcTrellInfo.h"

#include <cstdint>

// The elements in which a unit describes itself, the same in its announcement and in the identity
// block of a configuration file; the announcement adds element 236.
template <class Info, class V>
void TrellBlockFields(Info& info, V& v)
{
    v.Narrow(61, info.unitType, uint16_t{});
    v(163, info.swMajor);
    v(164, info.swMinor);
    v(165, info.swBuild);
    v(114, info.featureFlags);
    v(115, info.featureFlags2);
    v(116, info.word116);
    v(117, info.word117);
    v(118, info.outputCircuits);
    v(119, info.inputCircuits);
    v(120, info.element120);
    v(181, info.softLioCount);
    v(300, info.sourceCount);
    v(301, info.destinationCount);
}

// Source and destination counts that a block did not carry well-formed take the defaults of its
// unit type.
inline void ApplyDefaultSignalCounts(tcTrellInfo& info, const tcTlvSeen& seen)
{
    uint16_t sources = 0;
    uint16_t destinations = 0;
    tcTrellInfo::DefaultSignalCounts(info.unitType, sources, destinations);
    if (!seen.Has(300))
        info.sourceCount = sources;
    if (!seen.Has(301))
        info.destinationCount = destinations;
}

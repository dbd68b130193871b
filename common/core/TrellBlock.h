#pragma once

#include "common/core/tcTrellInfo.h"

#include <cstdint>

// The elements in which a unit describes itself, the same in its announcement and in the identity
// block of a configuration file.
template <class Info, class V>
void TrellBlockFields(Info& info, V& v)
{
    v.Narrow(61, info.unitType, uint16_t{});
    v(236, info.element236);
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

// Element types of the counts that fall back to the unit type's defaults when missing.
constexpr uint16_t kElemSourceCount = 300;
constexpr uint16_t kElemDestinationCount = 301;

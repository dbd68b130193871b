/*
 * Answers questions about one unit from its type, software version, feature flags and circuit
 * counts. Set stores a unit block and adjusts its flags by type; the queries read those fields and
 * keep nothing between calls. Version limits are tested by IsVersionAtLeast, and several
 * capability answers also build on HasFullFeatureSet, which rules out some types whatever their
 * version.
 */
#include "common/core/tcTrellInfo.h"

#include <algorithm>
#include <tuple>

namespace {

constexpr uint32_t kMaxCircuit = kSigNoCircuit - 1;

// Appends card-0 circuits first, first + 1, ... (count of them). Circuit counts come from the
// unit's announcement, so the range stops short of 0xFFFF instead of wrapping.
void AppendRange(std::vector<tcSigChannel>& out, uint32_t first, uint32_t count)
{
    if (first > kMaxCircuit)
        return;
    // The end is exclusive: first 8 with count 4 lists circuits 8 to 11.
    const uint32_t last = std::min<uint32_t>(first + count, kMaxCircuit + 1);
    for (uint32_t circuit = first; circuit < last; ++circuit)
        out.push_back({0, static_cast<uint16_t>(circuit)});
}

} // namespace

void tcTrellInfo::Set(const tcTrellInfo& unitBlock)
{
    *this = unitBlock;
    // Has to follow the copy, which brings the bit along. Code that reads featureFlags directly
    // then agrees with HasFlag20000, which is false for this type.
    if (unitType == kTrellTypeStreams)
        featureFlags &= ~kFeatureBit17;
}

// Both outputs are written for any type; an unlisted one gets 0 and 0, so the caller's earlier
// values do not survive.
void tcTrellInfo::DefaultSignalCounts(uint32_t unitType, uint16_t& sources, uint16_t& destinations)
{
    switch (unitType) {
    case 4:
    case 6:
    case 9:
    case 20:
        sources = 64;
        destinations = 64;
        break;
    case 11:
        sources = 48;
        destinations = 48;
        break;
    case 14:
        sources = 96;
        destinations = 78;
        break;
    default:
        sources = 0;
        destinations = 0;
        break;
    }
}

bool tcTrellInfo::IsVersionAtLeast(uint16_t major, uint16_t minor, uint16_t build) const
{
    // The tuples compare major first, then minor, then build, so 3.7.0 counts as later than
    // 3.6.700.
    return std::tie(swMajor, swMinor, swBuild) >= std::tie(major, minor, build);
}

bool tcTrellInfo::IsVersionAtMost(uint16_t major, uint16_t minor, uint16_t build) const
{
    return std::tie(swMajor, swMinor, swBuild) <= std::tie(major, minor, build);
}

bool tcTrellInfo::IsVersion(uint16_t major, uint16_t minor, uint16_t build) const
{
    return std::tie(swMajor, swMinor, swBuild) == std::tie(major, minor, build);
}

uint16_t tcTrellInfo::GetWireCount() const
{
    switch (unitType) {
    case 8:
        return 64;
    case 13:
        return 32;
    default:
        return 0;
    }
}

std::vector<tcSigChannel> tcTrellInfo::GetWireRanges(uint32_t selection) const
{
    std::vector<tcSigChannel> out;
    // Types 11, 12 and 13 have fixed layouts and ignore the selection. For the rest its bits
    // combine, with circuits listed before wires.
    switch (unitType) {
    case 11: {
        // The first 16 inputs are local; the rest continue at 3712.
        constexpr uint32_t kLocalInputs = 16;
        constexpr uint32_t kFirstRemoteInput = 3712;
        // With 48 inputs this lists 0 to 15, and the call below adds 3712 to 3743.
        AppendRange(out, 0, std::min<uint32_t>(inputCircuits, kLocalInputs));
        if (inputCircuits > kLocalInputs)
            AppendRange(out, kFirstRemoteInput, inputCircuits - kLocalInputs);
        break;
    }
    case 12:
        AppendRange(out, 8, inputCircuits);
        break;
    case 13:
        AppendRange(out, kFirstWireCircuit, GetWireCount());
        break;
    default:
        if (selection & kWireSelCircuits)
            AppendRange(out, 0, inputCircuits);
        // Adds circuits for type 8 only, since GetWireCount gives 0 for the other types that get
        // here.
        if (selection & kWireSelWires)
            AppendRange(out, kFirstWireCircuit, GetWireCount());
        break;
    }
    return out;
}

std::vector<tcSigChannel> tcTrellInfo::GetWireRanges2(uint32_t selection) const
{
    std::vector<tcSigChannel> out;
    if (selection & kWireSelCircuits)
        AppendRange(out, 0, outputCircuits);
    // Type 13 has a wire count too, so the type test is what keeps its wires out of this list.
    if ((selection & kWireSelWires) && unitType == 8)
        AppendRange(out, kFirstWireCircuit, GetWireCount());
    return out;
}

// The named types fail at any version. The exclusions differ between these checks: type 19 fails
// here but can pass IsSwAtLeast_1_8_39.
bool tcTrellInfo::IsSwAtLeast_1_1_4() const
{
    return unitType != 8 && unitType != 19 && unitType != kTrellTypeStreams &&
           IsVersionAtLeast(1, 1, 4);
}

bool tcTrellInfo::IsSwAtLeast_1_8_39() const
{
    return unitType != 8 && unitType != kTrellTypeStreams && IsVersionAtLeast(1, 8, 39);
}

bool tcTrellInfo::HasFlag28() const
{
    return (featureFlags & kFeatureBit28) != 0;
}

bool tcTrellInfo::IsSwAtLeast_1_6_20() const
{
    // Either condition is enough, so the flag lets a unit with older software pass.
    return IsVersionAtLeast(1, 6, 20) || HasFlag20000();
}

bool tcTrellInfo::HasFlag20000() const
{
    return (featureFlags & kFeatureBit17) != 0 && unitType != kTrellTypeStreams;
}

bool tcTrellInfo::IsSwAtLeast_1_7_4() const
{
    return IsVersionAtLeast(1, 7, 4);
}

bool tcTrellInfo::IsTypeGroup1() const
{
    switch (unitType) {
    case 1:
    case 2:
    case 3:
    case 7:
    case 10:
    case 12:
        return true;
    default:
        return false;
    }
}

bool tcTrellInfo::IsSwAtLeast_3_3() const
{
    return HasFullFeatureSet() && IsVersionAtLeast(3, 3, 0);
}

// Goes by version alone; a caller that depends on the unit type has to test it as well, as
// IsCapableV367 does.
bool tcTrellInfo::IsSwAtLeast_3_6_700() const
{
    return IsVersionAtLeast(3, 6, 700);
}

bool tcTrellInfo::IsSwAtLeast_3_7_800() const
{
    return unitType != kTrellTypeStreams && IsVersionAtLeast(3, 7, 800);
}

bool tcTrellInfo::IsSwAtLeast_3_7_800WithFlag2() const
{
    return IsSwAtLeast_3_7_800() && (featureFlags & kFeatureSurfaceReset) != 0;
}

bool tcTrellInfo::IsCapableV367() const
{
    return (featureFlags2 & kFeature2Translators) != 0 && IsSwAtLeast_3_6_700() && unitType >= 1 &&
           unitType <= 3;
}

namespace {

bool IsBrandNeutralType(uint32_t type)
{
    return type == 19 || type == 21 || type == kTrellTypeSpecial || type == kTrellTypeStreams;
}

constexpr uint32_t kBrandBit13 = 1u << 13;
constexpr uint32_t kBrandBit14 = 1u << 14;
constexpr uint32_t kBrandBit15 = 1u << 15;

} // namespace

// The version decides what is consulted: bit 13 at exactly 3.6.48, bit 15 from 3.6.49 on, and the
// unit type before that. Type 17 at 3.6.47 therefore passes whatever its flags.
bool tcTrellInfo::BrandTestA() const
{
    if (IsBrandNeutralType(unitType))
        return true;
    if (swMajor > 3)
        return (featureFlags2 & kBrandBit15) != 0;
    if (swMajor == 3 && swMinor == 6 && swBuild == 48)
        return (featureFlags2 & kBrandBit13) != 0;
    if (IsVersionAtLeast(3, 6, 49))
        return (featureFlags2 & kBrandBit15) != 0;
    return unitType == 16 || unitType == 17 || unitType == 18 || unitType == 20;
}

// Before 3.6.49 this is the opposite of BrandTestA, except for the neutral types, which pass both.
// From 3.6.49 on it reads its own bit, where clear means true, so both tests or neither can hold.
bool tcTrellInfo::BrandTestB() const
{
    if (IsBrandNeutralType(unitType))
        return true;
    if (!IsVersionAtLeast(3, 6, 49))
        return !BrandTestA();
    return (featureFlags2 & kBrandBit14) == 0;
}

// 0 stands for a unit without the 1.5 feature set; the others get 10 below 3.6.700 and 20 from
// there on.
uint16_t tcTrellInfo::GetLatencyClass() const
{
    if (!HasFeatureSet_1_5())
        return 0;
    return IsSwAtLeast_3_6_700() ? 20 : 10;
}

uint16_t tcTrellInfo::GetMaxPeripheralDevices() const
{
    if (!HasFeatureSet_1_5())
        return 0;
    return IsSwAtLeast_3_6_700() ? 20 : 10;
}

// The answer changes with the unit's software: 3.3.14 gives kLegacyAliasSet, 3.3.15 and 3.4.0 give
// kAliasSet.
uint32_t tcTrellInfo::GetAliasSet() const
{
    return IsVersionAtLeast(3, 3, 15) ? kAliasSet : kLegacyAliasSet;
}

// Bit 12 works in reverse: when set, it takes the full feature set away.
bool tcTrellInfo::HasFullFeatureSet() const
{
    return unitType != kTrellTypeStreams && unitType != kTrellTypeSpecial && unitType != 19 &&
           (featureFlags2 & kFeature2Bit12) == 0;
}

// A later version does not make up for an excluded type or a set bit 12, as both conditions must
// hold.
bool tcTrellInfo::HasFeatureSet_1_5() const
{
    return HasFullFeatureSet() && IsVersionAtLeast(1, 5, 0);
}

#pragma once

#include "common/core/SignalRecords.h"

#include <cstdint>
#include <vector>

// Special unit types besides the unit models 1 to 22.
constexpr uint32_t kTrellTypeStreams = 0xFFFE;
constexpr uint32_t kTrellTypeSpecial = 0xFFFD;

// What a unit announces about itself: its type, software version, feature flags and circuit
// counts. A plain value, copied freely; the capability rules of the pages read it.
struct tcTrellInfo
{
    // Bits of featureFlags that the capability rules read. A unit with kFeatureClockReference
    // offers its reference input as the system's external clock reference.
    static constexpr uint32_t kFeatureClockReference = 1u << 0;
    // A unit with kFeatureUtilityMixer has the two utility mixers.
    static constexpr uint32_t kFeatureUtilityMixer = 1u << 2;
    // A unit with kFeatureSurfaceReset keeps surface signal information that it can reset alone.
    static constexpr uint32_t kFeatureSurfaceReset = 1u << 1;
    static constexpr uint32_t kFeatureBit3 = 1u << 3;
    static constexpr uint32_t kFeatureBit6 = 1u << 6;
    static constexpr uint32_t kFeatureBit10 = 1u << 10;
    static constexpr uint32_t kFeatureBit13 = 1u << 13;
    static constexpr uint32_t kFeatureBit17 = 1u << 17;
    static constexpr uint32_t kFeatureBit19 = 1u << 19;
    static constexpr uint32_t kFeatureBit28 = 1u << 28;
    // A unit with kFeatureClipPlayer plays clips from its storage card.
    static constexpr uint32_t kFeatureClipPlayer = 1u << 27;
    // Bits of featureFlags2. Bit 0 marks a unit whose stream translators can carry AES67 streams
    // of another packet time; a unit with bit 12 has no latency class and none of the 3.3
    // features; bit 13 moves the unit's TCP port from 50000 + unit id to 56000 + unit id.
    static constexpr uint32_t kFeature2Translators = 1u << 0;
    // A unit with bit 5 takes stream addresses from the whole 239.192 range; older units only from
    // 239.192.192.0 up.
    static constexpr uint32_t kFeature2FullMcastRange = 1u << 5;
    static constexpr uint32_t kFeature2Bit12 = 1u << 12;
    static constexpr uint32_t kFeature2AltTcpPort = 1u << 13;
    // A unit with kFeature2Ptp keeps its clock by PTP (AES67).
    static constexpr uint32_t kFeature2Ptp = 1u << 6;

    // Selection bits of GetWireRanges and GetWireRanges2.
    static constexpr uint32_t kWireSelCircuits = 1u << 0;
    static constexpr uint32_t kWireSelWires = 1u << 1;
    // Wires are circuits numbered from here on.
    static constexpr uint16_t kFirstWireCircuit = 3648;

    // The set that holds a unit's alias signals before 3.3.15, and from then on.
    static constexpr uint32_t kLegacyAliasSet = 8;
    static constexpr uint32_t kAliasSet = 125;

    uint32_t unitType = 0;
    uint8_t element236 = 255;
    uint16_t swMajor = 0;
    uint16_t swMinor = 0;
    uint16_t swBuild = 0;
    uint32_t featureFlags = 0;
    uint32_t featureFlags2 = 0;
    uint32_t word116 = 0;
    uint32_t word117 = 0;
    uint16_t outputCircuits = 0;
    uint16_t inputCircuits = 0;
    uint16_t element120 = 0;
    uint16_t softLioCount = 0;
    uint16_t sourceCount = 0;
    uint16_t destinationCount = 0;

    // Takes the unit block of a decoded announcement. Streams units never have the features of
    // bit 17, whatever they announce.
    void Set(const tcTrellInfo& unitBlock);

    // The counts a unit of this type has when its announcement leaves them out.
    static void DefaultSignalCounts(uint32_t unitType, uint16_t& sources, uint16_t& destinations);

    // Major first, then minor, then build.
    bool IsVersionAtLeast(uint16_t major, uint16_t minor, uint16_t build) const;
    bool IsVersionAtMost(uint16_t major, uint16_t minor, uint16_t build) const;
    bool IsVersion(uint16_t major, uint16_t minor, uint16_t build) const;
    bool IsNotVersion(uint16_t major, uint16_t minor, uint16_t build) const
    {
        return !IsVersion(major, minor, build);
    }
    // The unit can offer AES67 alternate latency (1 ms support): kFeature2Translators, software
    // 3.6.700 or later and type 1, 2 or 3.
    bool IsCapableV367() const;
    // The two brand tests over the type, the version and bits 13 to 15 of featureFlags2; a unit
    // whose answers change between announcements is taken as a new unit.
    bool BrandTestA() const;
    bool BrandTestB() const;

    bool IsClockReference() const { return (featureFlags & kFeatureClockReference) != 0; }
    // The bit that marks surface signal information kept by the unit also marks a unit that hosts
    // a control surface of its own.
    bool HostsSurface() const { return (featureFlags & kFeatureSurfaceReset) != 0; }
    bool SupportsPtp() const { return (featureFlags2 & kFeature2Ptp) != 0; }

    uint16_t GetMixerWidth() const { return sourceCount; }
    uint16_t GetMixerHeight() const { return destinationCount; }
    uint16_t GetWireCount() const;

    // Circuits that may feed a source wire / take a destination wire, in the order the wire
    // choices list them. `selection` holds kWireSelCircuits and/or kWireSelWires; some unit types
    // ignore it and always list their fixed ranges.
    std::vector<tcSigChannel> GetWireRanges(uint32_t selection) const;
    std::vector<tcSigChannel> GetWireRanges2(uint32_t selection) const;

    bool IsSwAtLeast_1_1_4() const;
    bool IsSwAtLeast_1_8_39() const;
    bool HasFlag28() const;
    bool IsSwAtLeast_1_6_20() const;
    bool HasFlag20000() const;
    bool IsSwAtLeast_1_7_4() const;
    bool IsTypeGroup1() const;
    bool IsSwAtLeast_3_3() const;
    bool IsSwAtLeast_3_6_700() const;
    // Software 3.7.800 or later on a unit that is not the streams type: it takes factory resets
    // through the locator.
    bool IsSwAtLeast_3_7_800() const;
    // And it can reset its surface signal information alone (kFeatureSurfaceReset).
    bool IsSwAtLeast_3_7_800WithFlag2() const;

    // 0 for units that report no latency, else 10 or 20 by software generation.
    uint16_t GetLatencyClass() const;
    // How many peripheral devices of other makers the unit hosts: 0 for the units that host none,
    // else 10, or 20 from 3.6.700 on.
    uint16_t GetMaxPeripheralDevices() const;
    uint32_t GetAliasSet() const;

private:
    // Streams units, the special type, type 19 and units with kFeature2Bit12 lack the latency
    // class and the 3.3 features alike.
    bool HasFullFeatureSet() const;
    // A full-featured unit from 1.5.0 on: the latency class and the peripheral devices came with
    // it.
    bool HasFeatureSet_1_5() const;
};

#pragma once

#include "common/core/SignalId.h"
#include "common/core/SignalRecords.h"
#include "common/core/tcDynArray.h"
#include "common/core/tcString.h"

#include <array>
#include <cstdint>

// Which meter points of which unit carry a signal's channels. A signal record is condensed into a
// location, and the location into meter channel entries, which the meter widgets register with
// the meter manager as subscription keys.

// One subscription key: a part of a unit's meter record and where each of up to eight levels lies
// in it.
struct tcMeterChannel
{
    static constexpr int kLevels = 8;

    // The unit whose meter record is read.
    int unitId = 0;
    // The part of the record. The other three are carried and compared but select nothing, except
    // `pos`, which picks the mixer of a mixer entry.
    uint8_t kind = 0;
    uint8_t sub = 0;
    uint8_t spare = 0;
    uint8_t pos = 0;
    // Position of each level in that part; -1 for none.
    std::array<int, kLevels> levelIndex{-1, -1, -1, -1, -1, -1, -1, -1};
};

// Grows 16 entries beyond the need; new entries start with every level index -1.
using tcMeterChannelList = tcDynArray<tcMeterChannel>;

// Where a signal's audio sits in the hardware of its unit.
struct tcSigLocation
{
    static constexpr uint8_t kSource = 1;
    static constexpr uint8_t kDestination = 0;

    // kSource or kDestination.
    uint8_t direction = kDestination;
    uint32_t id = kNoSignal;
    // The signal an alias stands for, else the signal itself: its unit, device type and set
    // decide where the audio is.
    uint32_t effectiveId = 0;
    // Card of the first channel.
    uint8_t card = kSigNoCard;
    std::array<uint16_t, tcSignal::kChannelCount> circuits{
        kSigNoCircuit, kSigNoCircuit, kSigNoCircuit, kSigNoCircuit,
        kSigNoCircuit, kSigNoCircuit, kSigNoCircuit, kSigNoCircuit};
    // Silence detection of a destination; always false for a source.
    bool silence = false;

    bool IsSource() const { return direction == kSource; }

    // Fill `out` from the record, then return -1 when the first channel has no card or neither of
    // the first two channels has a circuit, else 0.
    [[nodiscard]] static int FromSrc(const tcSrcSignal& src, tcSigLocation& out);
    [[nodiscard]] static int FromDst(const tcDstSignal& dst, tcSigLocation& out);

    // Whether the unit meters the signal at all: the device type, set, card and first circuit lie
    // where meter points exist.
    [[nodiscard]] static bool IsValid(const tcSigLocation& location);

    // Replaces `out` with the meter channel entries of the location: 0 when at least one was
    // built, -1 otherwise.
    [[nodiscard]] static int BuildChannels(const tcSigLocation& location, tcMeterChannelList& out);

    // "S:" or "D:", the dotted id, ":card:circuit1,circuit2:silence:" and the dotted effective id;
    // empty for a location without a signal.
    [[nodiscard]] static tcString MeterStreamText(const tcSigLocation& location);
};

// The record can be located and its location is valid.
[[nodiscard]] bool IsSrcLocatable(const tcSrcSignal& src);
[[nodiscard]] bool IsDstLocatable(const tcDstSignal& dst);

#pragma once

#include "common/core/AudioMessages.h"

#include <cstdint>
#include <vector>

// The gain ranges and levels of one unit's card circuits: a list of inputs and a list of outputs,
// each keyed by (card, circuit) and never holding a key twice. Lists grow in the order the unit
// reports its circuits and never shrink. Directions and list selectors are 1 for inputs, 0 for
// outputs. GUI thread.
class tcSqGainTable
{
public:
    using tcEntry = tcIddK7Gui::tcGainInfoEntry;

    // Appends the entry unless its key is in that list already (the stored entry stays); other
    // directions are ignored.
    void AddEntry(int direction, const tcEntry& entry);

    // Stores the level clamped to the entry's minimum and maximum; nothing for an absent key.
    void SetInputLevel(uint8_t card, uint16_t circuit, int16_t level);
    void SetOutputLevel(uint8_t card, uint16_t circuit, int16_t level);
    // The stored level, 0 for an absent key.
    [[nodiscard]] int16_t GetInputLevel(uint8_t card, uint16_t circuit) const;
    [[nodiscard]] int16_t GetOutputLevel(uint8_t card, uint16_t circuit) const;

    // The first entry of the list with that key; null when there is none or the selector is
    // neither 0 nor 1. The pointer lives until the next AddEntry.
    [[nodiscard]] tcEntry* FindEntry(int selector, uint8_t card, uint16_t circuit);
    [[nodiscard]] const tcEntry* FindEntry(int selector, uint8_t card, uint16_t circuit) const;

private:
    [[nodiscard]] const std::vector<tcEntry>* List(int selector) const;
    void SetLevel(int selector, uint8_t card, uint16_t circuit, int16_t level);
    [[nodiscard]] int16_t GetLevel(int selector, uint8_t card, uint16_t circuit) const;

    std::vector<tcEntry> m_inputs;
    std::vector<tcEntry> m_outputs;
};

/*
 * Pure functions that work out new values for a Net Info record and pack SDI group choices into
 * one 16-bit word and back. WithMasterPref gets its record by value and returns the changed copy,
 * so the caller's own stays as it was.
 */
#include "gui/pages/device/NetInfoEdits.h"

namespace {

constexpr int kGroupBits = 2;
constexpr uint16_t kGroupMask = 0x3;

} // namespace

uint8_t ChosenPreference(uint8_t stored, uint8_t unitDefault, const tcMasterPrefChoice& choice)
{
    if (!choice.shown)
        return stored;
    if (!choice.on)
        return 0;
    if (choice.useDefault)
        return unitDefault;
    return static_cast<uint8_t>(choice.value);
}

tcIddK7Gui::tcNetInfo WithMasterPref(tcIddK7Gui::tcNetInfo record, const tcMasterPrefChoice& route,
                                     const tcMasterPrefChoice& clock, bool slave)
{
    if (slave) {
        record.element198 = 0;
        record.element242 = 0;
        record.element245 = 1;
        return record;
    }
    record.element245 = 0;
    // The stored value goes in as well, so that a hidden group can hand it back.
    record.element198 = ChosenPreference(record.element198, record.element199, route);
    record.element242 = ChosenPreference(record.element242, record.element243, clock);
    return record;
}

uint16_t GetSdiGroupBits(const tSdiGroups& groups)
{
    uint16_t word = 0;
    // Groups 0, 1, 2, 3 in the first four blocks give 0 + 4 + 32 + 192 = 228. The mask keeps a
    // larger group number out of the neighbouring blocks' bits.
    for (int block = 0; block < kSdiBlocks; ++block)
        word |= static_cast<uint16_t>((groups[block] & kGroupMask) << (kGroupBits * block));
    return word;
}

tSdiGroups SdiGroupsOf(uint16_t word)
{
    tSdiGroups groups{};
    for (int block = 0; block < kSdiBlocks; ++block)
        groups[block] = (word >> (kGroupBits * block)) & kGroupMask;
    return groups;
}

int FirstDuplicateSdiInput(const tSdiGroups& groups)
{
    for (int input = 0; input < kSdiInputs; ++input)
        if (groups[2 * input] == groups[2 * input + 1])
            return input;
    return -1;
}

#pragma once

#include "common/core/SettingsMessages.h"

#include <array>
#include <cstdint>

// How the Trell Info page's master preference and SDI editors change a copy of a unit's Net Info
// record. Widget-free, so the rules are tested without a page.

// What one master preference group (route or clock) of the page stands at.
struct tcMasterPrefChoice
{
    // A hidden group says nothing about the unit: its widgets still hold what an earlier unit
    // left there, so the record's value stays.
    bool shown = true;
    // An unchecked group turns the preference off.
    bool on = true;
    // The unit's own default preference rather than `value`.
    bool useDefault = false;
    int value = 0;
};

// The preference the unit is sent for one group, given what the record holds.
uint8_t ChosenPreference(uint8_t stored, uint8_t unitDefault, const tcMasterPrefChoice& choice);

// `record` with the operator's route and clock choices and slave mode applied. In slave mode both
// preferences are 0, whatever the groups show.
tcIddK7Gui::tcNetInfo WithMasterPref(tcIddK7Gui::tcNetInfo record, const tcMasterPrefChoice& route,
                                     const tcMasterPrefChoice& clock, bool slave);

// The SDI BNC inputs A to D each split their eight circuits into two blocks of four; each block
// belongs to one of four groups (0 to 3). The blocks in order a1, a2, b1, b2, c1, c2, d1, d2.
constexpr int kSdiInputs = 4;
constexpr int kSdiBlocks = 2 * kSdiInputs;
using tSdiGroups = std::array<int, kSdiBlocks>;

// The group word: block k's group in bits 2k and 2k+1. Groups are taken modulo 4.
uint16_t GetSdiGroupBits(const tSdiGroups& groups);
// The groups the word holds.
tSdiGroups SdiGroupsOf(uint16_t word);
// The first input (0 for A) whose two blocks share a group; -1 when every input has two.
int FirstDuplicateSdiInput(const tSdiGroups& groups);

/*
 * Keeps gain entries in two vectors and finds them by linear search, with a selector of 1 or 0
 * choosing the vector. Lookups go through List and FindEntry, so an unknown selector or key ends
 * as a null pointer, which the setters turn into no change and the getters into 0.
 */
#include "gui/comm/tcSqGainTable.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int kInputs = 1;
constexpr int kOutputs = 0;

} // namespace

const std::vector<tcSqGainTable::tcEntry>* tcSqGainTable::List(int selector) const
{
    if (selector == kInputs)
        return &m_inputs;
    if (selector == kOutputs)
        return &m_outputs;
    return nullptr;
}

const tcSqGainTable::tcEntry* tcSqGainTable::FindEntry(int selector, uint8_t card,
                                                       uint16_t circuit) const
{
    const std::vector<tcEntry>* list = List(selector);
    if (list == nullptr)
        return nullptr;
    const auto found = std::find_if(list->begin(), list->end(), [&](const tcEntry& entry) {
        return entry.card == card && entry.circuit == circuit;
    });
    return found != list->end() ? &*found : nullptr;
}

tcSqGainTable::tcEntry* tcSqGainTable::FindEntry(int selector, uint8_t card, uint16_t circuit)
{
    // as_const picks the const overload; without it this function would call itself endlessly. The
    // cast back is allowed because the table is not const here.
    return const_cast<tcEntry*>(std::as_const(*this).FindEntry(selector, card, circuit));
}

void tcSqGainTable::AddEntry(int direction, const tcEntry& entry)
{
    // FindEntry also returns null for an unknown direction, so without the List test a direction
    // of 2 would pass as a new key and land among the outputs.
    if (List(direction) == nullptr || FindEntry(direction, entry.card, entry.circuit) != nullptr)
        return;
    (direction == kInputs ? m_inputs : m_outputs).push_back(entry);
}

// With a range of -100 to 50, a level of 80 is stored as 50, -200 as -100 and 20 unchanged.
void tcSqGainTable::SetLevel(int selector, uint8_t card, uint16_t circuit, int16_t level)
{
    tcEntry* entry = FindEntry(selector, card, circuit);
    if (entry == nullptr)
        return;
    // Not std::clamp: a unit may report a minimum above its maximum, and then the maximum wins.
    if (level > entry->maximum)
        level = entry->maximum;
    else if (level < entry->minimum)
        level = entry->minimum;
    entry->level = level;
}

int16_t tcSqGainTable::GetLevel(int selector, uint8_t card, uint16_t circuit) const
{
    const tcEntry* entry = FindEntry(selector, card, circuit);
    // A stored level of 0 looks the same as an absent key; FindEntry tells them apart.
    return entry != nullptr ? entry->level : 0;
}

void tcSqGainTable::SetInputLevel(uint8_t card, uint16_t circuit, int16_t level)
{
    SetLevel(kInputs, card, circuit, level);
}

void tcSqGainTable::SetOutputLevel(uint8_t card, uint16_t circuit, int16_t level)
{
    SetLevel(kOutputs, card, circuit, level);
}

int16_t tcSqGainTable::GetInputLevel(uint8_t card, uint16_t circuit) const
{
    return GetLevel(kInputs, card, circuit);
}

int16_t tcSqGainTable::GetOutputLevel(uint8_t card, uint16_t circuit) const
{
    return GetLevel(kOutputs, card, circuit);
}

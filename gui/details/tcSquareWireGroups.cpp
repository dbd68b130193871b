/*
 * Sorts circuits into the groups the unit page counts, then names and sizes those groups. Grouping
 * depends only on card, circuit and direction and is static; names and capacities also draw on the
 * unit's type, circuit counts and peripherals from the proxy. The key ties the two halves
 * together: on card 0 its base must be the first circuit of a row in kRanges, because
 * GetWireGroupName finds the row by that value.
 */
#include "gui/details/tcSquareWireGroups.h"

#include "gui/comm/tcSquare.h"
#include "gui/db/tcDbController.h"

#include <array>

namespace {

constexpr uint8_t kLocalCard = 0;
constexpr uint8_t kFirstPeripheralCard = 49;
constexpr uint8_t kLastPeripheralCard = 68;
// Peripheral devices are numbered from 1 on the card after this one.
constexpr uint8_t kPeripheralCardOffset = 48;
constexpr uint8_t kSurfaceLocalCard = 96;
constexpr uint16_t kUnknownBase = 0xFFFF;

constexpr uint16_t kLocalBase = 0;
constexpr uint16_t kUtilityMixerBase = 3328;
constexpr uint16_t kAudioPlayerBase = 3342;
constexpr uint16_t kSerialDigitalBase = 3648;

constexpr uint32_t kTypeMadi = 8;
constexpr uint32_t kTypeSdiSources32 = 13;
constexpr int kMadiCircuits = 64;
constexpr int kSdiSourceCircuits = 32;

// The circuit ranges of card 0, each from its first circuit up to the next row's. The audio
// player's circuits take destinations through the utility mixer, so they share its group there.
struct tcCircuitRange
{
    // The rows must start at 0 and ascend by this field, because RangeOf walks them in order and
    // stops before the first larger start.
    uint16_t first;
    uint16_t srcBase;
    uint16_t dstBase;
    const char* name;
};

constexpr std::array<tcCircuitRange, 9> kRanges = {{
    {0, kLocalBase, kLocalBase, "Local"},
    {2048, 2048, 2048, "HDPN"},
    {3072, 3072, 3072, "SDet"},
    {kUtilityMixerBase, kUtilityMixerBase, kUtilityMixerBase, "Utility Mixer"},
    {kAudioPlayerBase, kAudioPlayerBase, kUtilityMixerBase, "Audio Player"},
    {3584, 3584, 3584, "Audio Proc"},
    {kSerialDigitalBase, kSerialDigitalBase, kSerialDigitalBase, nullptr},
    {3712, 3712, 3712, "Exp Card"},
    {4096, 4096, 4096, "Surface Mixer"},
}};

const tcCircuitRange& RangeOf(uint16_t circuit)
{
    // Circuit 3400 passes the starts 2048, 3072, 3328 and 3342 and stops before 3584, so it lies
    // in the Audio Player row; as a source its base is 3342, as a destination 3328. The last row
    // has no upper end and takes all circuits from 4096 on.
    size_t index = 0;
    while (index + 1 < kRanges.size() && circuit >= kRanges[index + 1].first)
        ++index;
    return kRanges[index];
}

bool IsPeripheralCard(uint8_t card)
{
    return card >= kFirstPeripheralCard && card <= kLastPeripheralCard;
}

tcWireGroupKey GroupOf(uint8_t card, uint16_t circuit, bool source)
{
    if (card == kLocalCard) {
        const tcCircuitRange& range = RangeOf(circuit);
        return {card, source ? range.srcBase : range.dstBase};
    }
    if (IsPeripheralCard(card) || card == kSurfaceLocalCard)
        return {card, 0};
    return {card, kUnknownBase};
}

} // namespace

tcWireGroupKey tcSquareWireGroups::GetSrcWireGroup(uint8_t card, uint16_t circuit)
{
    return GroupOf(card, circuit, true);
}

tcWireGroupKey tcSquareWireGroups::GetDstWireGroup(uint8_t card, uint16_t circuit)
{
    return GroupOf(card, circuit, false);
}

std::string tcSquareWireGroups::GetWireGroupName(const tcWireGroupKey& key) const
{
    if (key.card == kLocalCard) {
        // Handled before the search because this row's name is null, and a std::string must not be
        // made from a null pointer.
        if (key.base == kSerialDigitalBase)
            return m_square.TrellInfo().unitType == kTypeMadi ? "Madi" : "Sdi";
        for (const tcCircuitRange& range : kRanges) {
            if (range.first == key.base)
                return range.name;
        }
        return std::string();
    }
    // Card 49 is peripheral 1 and card 68 is peripheral 20.
    if (IsPeripheralCard(key.card))
        return "3P-" + m_square.GetPeripheralName(key.card - kPeripheralCardOffset).toStdString();
    if (key.card == kSurfaceLocalCard)
        return "Surface Local";
    return "Unknown";
}

int tcSquareWireGroups::GetCapacity(uint32_t direction, const tcWireGroupKey& key,
                                    const std::set<uint16_t>& circuits) const
{
    const tcTrellInfo& info = m_square.TrellInfo();
    if (key.card == kLocalCard && key.base == kLocalBase)
        return direction == kDbDirSource ? info.inputCircuits : info.outputCircuits;
    // The size of this range follows the unit type: 64 for Madi in both directions, 32 for the
    // sources of type 13, and 0 otherwise.
    if (key.card == kLocalCard && key.base == kSerialDigitalBase) {
        if (info.unitType == kTypeMadi)
            return kMadiCircuits;
        return direction == kDbDirSource && info.unitType == kTypeSdiSources32 ? kSdiSourceCircuits
                                                                               : 0;
    }
    if (circuits.empty())
        return 0;
    // The set is ordered, so its ends are the lowest and highest circuit in use: 2050, 2051 and
    // 2055 give 6, though only 3 are used.
    return *circuits.rbegin() - *circuits.begin() + 1;
}

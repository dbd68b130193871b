#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <tuple>

class tcSquare;

// A group of a unit's audio circuits as the unit page counts them: the card and, on card 0, the
// first circuit of the range the circuit lies in. Peripheral and surface cards have base 0; a card
// the page does not know has base 0xFFFF.
struct tcWireGroupKey
{
    uint8_t card = 0;
    uint16_t base = 0;

    bool operator<(const tcWireGroupKey& other) const
    {
        return std::tie(card, base) < std::tie(other.card, other.base);
    }
    bool operator==(const tcWireGroupKey& other) const
    {
        return card == other.card && base == other.base;
    }
};

// Which group a circuit of one unit belongs to, what the group is called and how many circuits it
// has. Names and capacities depend on the unit's type, circuit counts and peripherals, so an
// instance reads them from the proxy, which must outlive it. GUI thread only.
class tcSquareWireGroups
{
public:
    explicit tcSquareWireGroups(const tcSquare& square) : m_square(square) {}

    static tcWireGroupKey GetSrcWireGroup(uint8_t card, uint16_t circuit);
    static tcWireGroupKey GetDstWireGroup(uint8_t card, uint16_t circuit);

    // Peripheral groups carry the peripheral's name as the unit reported it: escape before
    // showing.
    std::string GetWireGroupName(const tcWireGroupKey& key) const;

    // How many circuits the group has on the unit (direction 1 sources, 0 destinations), given the
    // distinct circuits in use; for groups of no fixed size, the span of those circuits.
    int GetCapacity(uint32_t direction, const tcWireGroupKey& key,
                    const std::set<uint16_t>& circuits) const;

private:
    const tcSquare& m_square;
};

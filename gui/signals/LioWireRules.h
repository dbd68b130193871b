#pragma once

#include "common/core/SignalRecords.h"

#include <cstdint>
#include <vector>

class tcDbController;

// The rules of a signal's LIO entries and of the wires that the signals of an alias group share.
// No window takes part: the LIO settings dialog asks them, and they are tested on their own.

// An alias group names at most this many distinct wires; once it does, its signals may use only
// those wires.
constexpr int kAliasGroupWireLimit = static_cast<int>(tcSignal::kLioCount);

// One entry in use of a signal of an alias group.
struct tcAliasGroupWire
{
    uint16_t remoteUnit;
    uint16_t card;
    uint16_t circuit;
    uint16_t function;
    uint32_t sigId;
};

// The entries in use of every stored signal of the group whose base is `baseId`, `record`'s own in
// place of its stored ones; `record` counts also when it is not stored yet (the wizard is still
// creating it), as long as it belongs to the group. Returns the number of distinct wires named.
int CollectAliasGroupWires(tcDbController& db, const tcSignal& record, bool source, uint32_t baseId,
                           std::vector<tcAliasGroupWire>& wires);

// Whether an alias group naming `wires` distinct wires has reached the limit.
inline bool IsAliasGroupFull(int wires)
{
    return wires >= kAliasGroupWireLimit;
}

// The AliasBase of a stored signal; false when the database holds no such signal.
[[nodiscard]] bool StoredAliasBase(tcDbController& db, bool source, uint32_t id,
                                   uint32_t& aliasBase);

// Functions of input LIOs are unique to a signal: whether an entry of `record` in use other than
// `entry` is an input with `function`.
bool IsInputFunctionTaken(const tcSignal& record, const tcSigLio& entry, int function);

// Whether an entry of `record`, whose own unit is `ownUnit`, names the wire of that unit. Entries
// not in use count too: they keep the wire they last named.
bool IsWireUsedBySignal(const tcSignal& record, uint32_t ownUnit, uint32_t unit, uint32_t card,
                        uint32_t circuit);

// The first entry of `record` not in use; null when all are.
tcSigLio* FirstFreeEntry(tcSignal& record);

/*
 * Answers questions about the LIO entries of one signal and about the wires named by a whole alias
 * group. The group's members and a stored alias base come from the database; the other functions
 * look only at the record they are given. No state is kept between calls.
 */
#include "gui/signals/LioWireRules.h"

#include "gui/db/tcDbColumn.h"
#include "gui/db/tcDbCondition.h"
#include "gui/db/tcDbController.h"

#include <memory>
#include <set>
#include <tuple>

int CollectAliasGroupWires(tcDbController& db, const tcSignal& record, bool source, uint32_t baseId,
                           std::vector<tcAliasGroupWire>& wires)
{
    wires.clear();
    const tcDbCondition members = tcDbCondition::Equals(teDbColumn::AliasBase, baseId);
    std::set<std::tuple<uint16_t, uint16_t, uint16_t>> distinct;
    bool recordSeen = false;
    const auto collect = [&](const tcSignal& member) {
        const bool isRecord = member.id == record.id;
        recordSeen = recordSeen || isRecord;
        // The caller's record may hold edits that are not stored yet, so its entries stand in for
        // the stored ones.
        for (const tcSigLio& entry : (isRecord ? record : member).lio) {
            if (entry.inUse == 0)
                continue;
            wires.push_back(
                {entry.remoteUnit, entry.card, entry.circuit, entry.function, member.id});
            // The function is no part of the key: unit 5, card 1, circuit 3 with functions 10 and
            // 11 adds two entries to `wires` but only one distinct wire.
            distinct.insert({entry.remoteUnit, entry.card, entry.circuit});
        }
    };
    if (source) {
        for (const tcSrcSignal& member : db.GetSrcSignalList(members))
            collect(member);
    } else {
        for (const tcDstSignal& member : db.GetDstSignalList(members))
            collect(member);
    }
    // Without the test of `recordSeen`, the entries of a stored record would be listed twice.
    if (!recordSeen && record.aliasBase == baseId)
        collect(record);
    return static_cast<int>(distinct.size());
}

bool StoredAliasBase(tcDbController& db, bool source, uint32_t id, uint32_t& aliasBase)
{
    std::unique_ptr<tcSignal> stored;
    if (source)
        stored = std::make_unique<tcSrcSignal>();
    else
        stored = std::make_unique<tcDstSignal>();
    // On failure `aliasBase` keeps the caller's value.
    if (!db.GetSignal(source ? kDbDirSource : kDbDirDestination, id, *stored))
        return false;
    aliasBase = stored->aliasBase;
    return true;
}

bool IsInputFunctionTaken(const tcSignal& record, const tcSigLio& entry, int function)
{
    for (const tcSigLio& other : record.lio) {
        // Entries are told apart by address, so `entry` must be an element of `record.lio`; a copy
        // would meet its own original and report the function as taken.
        if (&other != &entry && other.inUse != 0 && other.input && other.function == function)
            return true;
    }
    return false;
}

bool IsWireUsedBySignal(const tcSignal& record, uint32_t ownUnit, uint32_t unit, uint32_t card,
                        uint32_t circuit)
{
    if (unit != ownUnit)
        return false;
    for (const tcSigLio& entry : record.lio) {
        if (entry.card == card && entry.circuit == circuit)
            return true;
    }
    return false;
}

tcSigLio* FirstFreeEntry(tcSignal& record)
{
    // The entry is not marked here: until the caller sets `inUse`, the next call gives the same
    // one. The pointer leads into `record` and lives no longer than it.
    for (tcSigLio& entry : record.lio) {
        if (entry.inUse == 0)
            return &entry;
    }
    return nullptr;
}

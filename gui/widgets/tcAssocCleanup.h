#pragma once

#include "common/core/LioMessages.h"

#include <cstdint>
#include <list>
#include <utility>
#include <vector>

// What deleting one signal does to the associated connections of the system: the triggers to
// remove, as (trigger destination, trigger source), and the triggers to send again without the
// connections that use the signal. Both lists keep the order of the triggers they were built from.
struct tcAssocCleanup
{
    std::vector<tcAssociatedConnections> sendAgain;
    std::vector<std::pair<uint32_t, uint32_t>> remove;

    bool IsEmpty() const { return sendAgain.empty() && remove.empty(); }
};

// What becomes of a trigger that the deleted source itself fires. The two signal pages differ
// here: one removes the trigger and leaves it at that, the other also sends it again without the
// connections from that source, just before the removal goes out.
enum class teOwnTrigger {
    Remove,
    RemoveAfterSendingRest
};

// The cleanup for deleting `sigId` of `direction` (1 sources, any other value destinations). A
// trigger whose destination is a deleted destination is only removed, on both pages.
tcAssocCleanup PlanAssocCleanup(const std::list<tcAssociatedConnections>& triggers, uint32_t sigId,
                                int direction, teOwnTrigger ownTrigger);

/*
 * Sorts each trigger by whether the deleted signal fires it, merely appears in its connections, or
 * neither; the last kind enters no list.
 */
#include "gui/widgets/tcAssocCleanup.h"

tcAssocCleanup PlanAssocCleanup(const std::list<tcAssociatedConnections>& triggers, uint32_t sigId,
                                int direction, teOwnTrigger ownTrigger)
{
    const bool source = direction == 1;
    tcAssocCleanup cleanup;
    for (const tcAssociatedConnections& trigger : triggers) {
        const uint32_t own = source ? trigger.triggerSrcId : trigger.triggerDstId;
        if (own == sigId) {
            cleanup.remove.emplace_back(trigger.triggerDstId, trigger.triggerSrcId);
            // Deleting source 5, a trigger from 5 to 9 holding connections 5 to 9 and 7 to 8
            // yields the removal (9, 5); RemoveAfterSendingRest also resends it with 7 to 8 alone.
            if (!source || ownTrigger == teOwnTrigger::Remove)
                continue;
        }
        tcAssociatedConnections rest = trigger;
        rest.connections.remove_if([&](const tcConnection& connection) {
            return (source ? connection.srcId : connection.dstId) == sigId;
        });
        if (rest.connections.size() != trigger.connections.size())
            cleanup.sendAgain.push_back(std::move(rest));
    }
    return cleanup;
}

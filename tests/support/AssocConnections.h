#pragma once

#include "common/core/LioMessages.h"

#include <list>
#include <utility>

// An associated connection set of the trigger pair. Header only, so that the test support library
// needs no link to the core library.
inline tcAssociatedConnections Assoc(uint32_t triggerDstId, uint32_t triggerSrcId,
                                     std::list<tcConnection> connections)
{
    tcAssociatedConnections record;
    record.triggerDstId = triggerDstId;
    record.triggerSrcId = triggerSrcId;
    record.connections = std::move(connections);
    return record;
}

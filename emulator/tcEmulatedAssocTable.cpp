/*
 * Turns add and delete frames into one kind of change, a set of connections stored under its
 * destination and source trigger ids, and sends the received body back as the answer. In OnFrame
 * the lock covers only the list update; ListFrame builds its message from the filtered copy that
 * Sets returns.
 */
#include "emulator/tcEmulatedAssocTable.h"

#include "common/core/MessageCatalogue.h"

#include <algorithm>

bool tcEmulatedAssocTable::OnFrame(uint16_t msgId, const std::vector<uint8_t>& body,
                                   std::vector<tcEmulatedFrame>& replies)
{
    uint32_t dstId = 0;
    uint32_t srcId = 0;
    tcIddK7Gui::tcAssocConnAdd add;
    if (msgId == kMsgAssocConnectsAdd) {
        static_cast<void>(add.Decode(body.data(), body.size()));
        dstId = add.set.triggerDstId;
        srcId = add.set.triggerSrcId;
    } else if (msgId == kMsgAssocConnectsDel) {
        tcIddK7Gui::tcAssocConnDel del;
        static_cast<void>(del.Decode(body.data(), body.size()));
        dstId = del.triggerDstId;
        srcId = del.triggerSrcId;
    } else {
        return false;
    }
    {
        QMutexLocker lock(&m_mutex);
        const auto found =
            std::find_if(m_sets.begin(), m_sets.end(), [&](const tcAssociatedConnections& set) {
                return set.triggerDstId == dstId && set.triggerSrcId == srcId;
            });
        // A delete is stored as a set without connections instead of being erased, so the trigger
        // keeps its place in the order when it is added again.
        if (msgId == kMsgAssocConnectsDel)
            add.set = tcAssociatedConnections{dstId, srcId, {}};
        if (found != m_sets.end())
            found->connections = add.set.connections;
        else
            m_sets.push_back(add.set);
    }
    replies.push_back(tcEmulatedFrame{msgId, 0, body});
    return true;
}

std::list<tcAssociatedConnections> tcEmulatedAssocTable::Sets() const
{
    QMutexLocker lock(&m_mutex);
    std::list<tcAssociatedConnections> sets;
    for (const tcAssociatedConnections& set : m_sets) {
        if (!set.connections.empty())
            sets.push_back(set);
    }
    return sets;
}

tcEmulatedFrame tcEmulatedAssocTable::ListFrame() const
{
    tcIddK7Gui::tcAssocConnList list;
    list.firstChunk = true;
    // Sets takes the mutex itself, and a QMutex is not recursive by default, so locking here as
    // well would deadlock.
    list.sets = Sets();
    tcEmulatedFrame frame{kMsgAssocConnList, 0, {}};
    static_cast<void>(list.Encode(frame.body));
    return frame;
}

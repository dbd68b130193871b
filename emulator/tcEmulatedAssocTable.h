#pragma once

#include "common/core/LioMessages.h"
#include "emulator/tcEmulatedTrellContent.h"

#include <QMutex>

#include <cstdint>
#include <list>
#include <vector>

// The associated connection sets a unit keeps as system master: message 63 adds or replaces the
// set of its trigger and message 62 empties one, each answered with the same message, as the unit
// tells every host what changed; message 50 reports them all. Frames are handled on the emulator's
// thread; the sets may be read from any thread.
class tcEmulatedAssocTable
{
public:
    // Handles messages 62 and 63, appending the answer; false for any other message.
    bool OnFrame(uint16_t msgId, const std::vector<uint8_t>& body,
                 std::vector<tcEmulatedFrame>& replies);

    // Sets with connections, in the order they were first added.
    std::list<tcAssociatedConnections> Sets() const;
    // Message 50 of every set with connections, opening and closing marks included.
    tcEmulatedFrame ListFrame() const;

private:
    mutable QMutex m_mutex;
    std::list<tcAssociatedConnections> m_sets;
};

#pragma once

#include "emulator/tcEmulatedTrellContent.h"

#include <QMutex>

#include <cstdint>
#include <vector>

// The settings the route master keeps for the whole system and the hub edits: the multicast range
// (message 68 changes it, answered with 67), clock (11), time (18), front-panel passcodes (20),
// SNMP (43), displays (61) and the default AES67 visibility (93), each answered with the unit's new
// state as a route master tells its host what it now has. Each message replaces its value whole
// (what it leaves out takes its default), as on a unit. Only a unit configured with system
// settings plays them; any other ignores these messages. Frames are handled on the emulator's
// thread; the values may be read from any thread.
class tcEmulatedSystemSettings
{
public:
    explicit tcEmulatedSystemSettings(const std::optional<tcEmulatedSystemValues>& start);

    // Handles the messages above, appending the answer; false for any other message or when the
    // unit plays no system settings.
    bool OnFrame(uint16_t msgId, const std::vector<uint8_t>& body,
                 std::vector<tcEmulatedFrame>& replies);

    tcEmulatedSystemValues Values() const;
    // Messages 67, 11, 84, 18, 20, 43, 61 and 93 of the values now; none when the unit plays no
    // system settings.
    std::vector<tcEmulatedFrame> Frames() const;

private:
    bool OnRangeChange(const std::vector<uint8_t>& body, std::vector<tcEmulatedFrame>& replies);

    const bool m_plays;
    mutable QMutex m_mutex;
    tcEmulatedSystemValues m_values;
};

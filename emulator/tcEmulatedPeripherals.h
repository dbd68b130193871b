#pragma once

#include "common/core/DeviceMessages.h"
#include "emulator/tcEmulatedTrellContent.h"

#include <QMutex>

#include <cstdint>
#include <vector>

// The peripheral devices of other makers a unit hosts: message 38 adds one under the lowest free
// device number, 39 replaces the listed devices it knows, each answered with the unit's whole
// list (39), and 40 removes one, answered with itself, as the unit tells its hosts what changed.
// Frames are handled on the emulator's thread; the devices may be read from any thread.
class tcEmulatedPeripherals
{
public:
    explicit tcEmulatedPeripherals(std::vector<tcPeripheralInfo> start);

    // Handles messages 38, 39 and 40, appending the answer; false for any other message. A frame
    // that does not decode, or names no device the unit has, is taken without an answer.
    bool OnFrame(uint16_t msgId, const std::vector<uint8_t>& body,
                 std::vector<tcEmulatedFrame>& replies);

    std::vector<tcPeripheralInfo> Devices() const;
    // Message 39 of every device, in the unit's order; none when it hosts none.
    std::vector<tcEmulatedFrame> ListFrames() const;

private:
    std::vector<tcEmulatedFrame> ListFramesLocked() const;
    bool Add(const std::vector<uint8_t>& body);
    bool Replace(const std::vector<uint8_t>& body);

    mutable QMutex m_mutex;
    std::vector<tcPeripheralInfo> m_devices;
};

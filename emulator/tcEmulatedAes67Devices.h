#pragma once

#include "common/core/DeviceMessages.h"
#include "emulator/tcEmulatedTrellContent.h"

#include <QMutex>

#include <cstdint>
#include <map>
#include <vector>

// The AES67 devices a unit hosts, by device id, starting with the configured ones. An add (message
// 54) takes the lowest free id from 1, an info (57) replaces the device of its id and a delete (55)
// removes one; each is answered as a unit tells its hosts what changed: 57 with the device as it
// now is, 55 with the id removed. A full unit, an info for an id it does not host and a delete of
// an unknown id are not answered. Frames are handled on the emulator's thread; the devices may be
// read from any thread.
class tcEmulatedAes67Devices
{
public:
    // The most devices one unit hosts.
    static constexpr size_t kMaxDevices = 16;

    explicit tcEmulatedAes67Devices(const std::vector<tcEmulatedAes67Device>& start);

    // Handles messages 54, 55 and 57, appending the answer; false for any other message.
    bool OnFrame(uint16_t msgId, const std::vector<uint8_t>& body,
                 std::vector<tcEmulatedFrame>& replies);

    std::map<uint8_t, tcIddK7Gui::tcAES67Info> Devices() const;

private:
    mutable QMutex m_mutex;
    std::map<uint8_t, tcIddK7Gui::tcAES67Info> m_devices;
};

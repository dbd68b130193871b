/*
 * Keeps a unit's list of hosted devices and edits it from add, replace and delete messages.
 * OnFrame locks once, lets Add or Replace change the list, and queues an answer only when
 * something changed. An add or replace is answered with the list built after the change, a delete
 * with the delete message itself.
 */
#include "emulator/tcEmulatedPeripherals.h"

#include "common/core/MessageCatalogue.h"

#include <algorithm>
#include <utility>

tcEmulatedPeripherals::tcEmulatedPeripherals(std::vector<tcPeripheralInfo> start)
    : m_devices(std::move(start))
{}

bool tcEmulatedPeripherals::OnFrame(uint16_t msgId, const std::vector<uint8_t>& body,
                                    std::vector<tcEmulatedFrame>& replies)
{
    // Held to the end of the call, so the answer shows exactly the list this frame left. QMutex is
    // not recursive by default, hence ListFramesLocked below and not ListFrames, which would wait
    // for itself.
    QMutexLocker lock(&m_mutex);
    switch (msgId) {
    case kMsgPeripheralAdd:
        if (Add(body)) {
            const std::vector<tcEmulatedFrame> list = ListFramesLocked();
            replies.insert(replies.end(), list.begin(), list.end());
        }
        return true;
    case kMsgPeripheralInfo:
        if (Replace(body)) {
            const std::vector<tcEmulatedFrame> list = ListFramesLocked();
            replies.insert(replies.end(), list.begin(), list.end());
        }
        return true;
    case kMsgPeripheralDel: {
        tcIddK7Gui::tcPeripheralDel del;
        if (del.Decode(body.data(), body.size()) < 0)
            return true;
        const auto gone =
            std::remove_if(m_devices.begin(), m_devices.end(), [&](const tcPeripheralInfo& device) {
                return device.deviceNumber == del.deviceNumber;
            });
        // Nothing matched, so there is no change to tell the hosts.
        if (gone == m_devices.end())
            return true;
        m_devices.erase(gone, m_devices.end());
        replies.push_back(EmulatedFrameOf(kMsgPeripheralDel, del));
        return true;
    }
    default:
        return false;
    }
}

bool tcEmulatedPeripherals::Add(const std::vector<uint8_t>& body)
{
    tcIddK7Gui::tcPeripheralAdd add;
    if (add.Decode(body.data(), body.size()) < 0)
        return false;
    // Counts up from 1 to the first number not in use: with 1, 2 and 4 taken the new device gets
    // 3. If 255 is reached and taken too, the add is dropped before the increment could wrap to 0.
    uint8_t number = 1;
    while (std::any_of(m_devices.begin(), m_devices.end(), [&](const tcPeripheralInfo& device) {
        return device.deviceNumber == number;
    })) {
        if (number == UINT8_MAX)
            return false;
        ++number;
    }
    tcPeripheralInfo device;
    device.deviceNumber = number;
    device.ipAddress = add.ipAddress;
    device.port = add.port;
    device.name = add.name;
    m_devices.push_back(device);
    return true;
}

bool tcEmulatedPeripherals::Replace(const std::vector<uint8_t>& body)
{
    tcIddK7Gui::tcPeripheralList list;
    if (list.Decode(body.data(), body.size()) < 0)
        return false;
    bool replaced = false;
    for (const tcPeripheralInfo& edited : list.devices) {
        for (tcPeripheralInfo& device : m_devices) {
            if (device.deviceNumber == edited.deviceNumber) {
                // The device keeps its place in the list and its number, which is equal on both
                // sides; listed numbers the unit does not have are passed over, not added.
                device = edited;
                replaced = true;
            }
        }
    }
    return replaced;
}

std::vector<tcPeripheralInfo> tcEmulatedPeripherals::Devices() const
{
    QMutexLocker lock(&m_mutex);
    return m_devices;
}

std::vector<tcEmulatedFrame> tcEmulatedPeripherals::ListFrames() const
{
    QMutexLocker lock(&m_mutex);
    return ListFramesLocked();
}

std::vector<tcEmulatedFrame> tcEmulatedPeripherals::ListFramesLocked() const
{
    tcIddK7Gui::tcPeripheralList list;
    list.devices = m_devices;
    return EmulatedChunkFrames(kMsgPeripheralInfo, std::move(list),
                               &tcIddK7Gui::tcPeripheralList::devices);
}

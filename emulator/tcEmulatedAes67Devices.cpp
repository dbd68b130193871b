/*
 * Applies add, edit and delete frames to one map of devices and builds each answer from the record
 * now stored or the id removed. OnFrame and Devices lock the same mutex, so a reader copies the
 * map between two frames and not in the middle of a change.
 */
#include "emulator/tcEmulatedAes67Devices.h"

#include "common/core/MessageCatalogue.h"

tcEmulatedAes67Devices::tcEmulatedAes67Devices(const std::vector<tcEmulatedAes67Device>& start)
{
    for (const tcEmulatedAes67Device& device : start)
        m_devices[device.info.deviceNumber] = device.info;
}

bool tcEmulatedAes67Devices::OnFrame(uint16_t msgId, const std::vector<uint8_t>& body,
                                     std::vector<tcEmulatedFrame>& replies)
{
    QMutexLocker lock(&m_mutex);
    if (msgId == kMsgAddAes67Device) {
        tcIddK7Gui::tcAES67DevAdd added;
        static_cast<void>(added.Decode(body.data(), body.size()));
        // Below the limit at least one id from 1 to 16 is free, so the search ends before its
        // 8-bit counter can wrap; with 1, 2 and 4 taken it gives 3.
        if (m_devices.size() >= kMaxDevices)
            return true;
        uint8_t id = 1;
        while (m_devices.count(id) != 0)
            ++id;
        tcIddK7Gui::tcAES67Info& device = m_devices[id];
        device.deviceNumber = id;
        device.ipAddress = added.ipAddress;
        device.name = added.name;
        replies.push_back(EmulatedFrameOf(kMsgAes67Info, device));
        return true;
    }
    if (msgId == kMsgAes67Info) {
        tcIddK7Gui::tcAES67Info edited;
        static_cast<void>(edited.Decode(body.data(), body.size()));
        // The key is the id inside the record, so storing the whole record keeps map key and
        // deviceNumber equal.
        const auto found = m_devices.find(edited.deviceNumber);
        if (found == m_devices.end())
            return true;
        found->second = edited;
        replies.push_back(EmulatedFrameOf(kMsgAes67Info, edited));
        return true;
    }
    if (msgId == kMsgDeleteAes67Device) {
        tcIddK7Gui::tcPeripheralDel removed;
        static_cast<void>(removed.Decode(body.data(), body.size()));
        if (m_devices.erase(removed.deviceNumber) != 0)
            replies.push_back(EmulatedFrameOf(kMsgDeleteAes67Device, removed));
        return true;
    }
    return false;
}

std::map<uint8_t, tcIddK7Gui::tcAES67Info> tcEmulatedAes67Devices::Devices() const
{
    QMutexLocker lock(&m_mutex);
    return m_devices;
}

#pragma once

#include "common/core/DeviceMessages.h"
#include "common/core/LioMessages.h"
#include "common/core/SettingsMessages.h"

#include <QString>

#include <array>
#include <cstdint>
#include <list>
#include <string>

// Whether the address lies in the multicast range of the route master: from its first address for
// as many blocks of 16 addresses as it reports. In 64 bits, so that no range wraps past the last
// address.
inline bool InRouteMasterRange(uint32_t address, const tcIddK7Gui::tcRouteMasterInfo& info)
{
    constexpr uint64_t kAddressesPerBlock = 16;
    const uint64_t first = info.element264;
    const uint64_t end = first + kAddressesPerBlock * info.element266;
    return address >= first && address < end;
}

// What the units report about the whole system: one copy, replaced whole by every message of its
// kind, whichever unit sent it. Plain data; the receive handlers write it and the pages read it
// through tcSquareManager::SystemState. GUI thread only.
struct tcSystemState
{
    tcIddK7Gui::tcRouteMasterInfo routeMasterInfo; // message 67
    // Until a message 67 arrives the range above is empty: it holds no address at all.
    bool routeMasterInfoReceived = false;
    tcIddK7Gui::tcClockInfo clockInfo;                 // message 11
    tcIddK7Gui::tcClockMasterStatus clockMasterStatus; // message 84
    tcIddK7Gui::tcTimeStamp timeStamp;                 // message 18
    QString snmpManagerAddress;                        // message 43, dotted
    QString snmpCommunity;                             // message 43
    tcIddK7Gui::tcDispSettings displaySettings;        // message 61
    tcIddK7Gui::tcFpPasscode frontPanelPasscode;       // message 20
    tcIddK7Gui::tcDefAES67Visible defaultAes67Visible; // message 93
    // Entries of message 50 gathered since its last opening mark; committed at each closing mark.
    std::list<tcAssociatedConnections> pendingAssocConnections;
};

// Whether a source stream may use the address: inside the route master's range once the units
// reported it, and until then any multicast address (224.0.0.0 to 239.255.255.255), so that
// streams can be made before the range is known without taking one that is no group at all.
inline bool AcceptsStreamAddress(uint32_t address, const tcSystemState& state)
{
    constexpr uint32_t kMulticastPrefix = 0xE; // the top four bits of 224.0.0.0/4
    if (state.routeMasterInfoReceived)
        return InRouteMasterRange(address, state.routeMasterInfo);
    return (address >> 28) == kMulticastPrefix;
}

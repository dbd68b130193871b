#pragma once

#include "common/core/DeviceMessages.h"
#include "common/core/LioMessages.h"
#include "common/core/SettingsMessages.h"
#include "common/core/tcLioFuncCatalog.h"
#include "gui/appbase/tcSalvoTable.h"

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
// kind, whichever unit sent it, with the salvo table (and its associated connections) and the LIO
// function catalogue the units keep. Built by start-up before the hub and outliving it and every
// window; the receive handlers write it, the pages read it through the hub's read-only face and
// the few that edit it (the Info page, the LIO function names, the salvo editor) through their
// context. Plain data, GUI thread only.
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
    // The salvos and the associated connections; the crosspoint's salvo editor edits it too.
    tcSalvoTable salvos;
    // The user functions as the units list them; renamed from the function lists too.
    tcLioFuncCatalog lioFunctions;

    // The function's name as the catalogue gives it now.
    QString GetLioFunctionName(uint16_t code) const
    {
        return QString::fromStdString(lioFunctions.GetName(code));
    }
    // A new name for a function of the catalogue, keeping its two properties; false when the
    // catalogue has no such function. Built-in functions keep their names.
    [[nodiscard]] bool RenameLioFunction(uint16_t code, const QString& name)
    {
        const tcLioFuncEntry* entry = lioFunctions.Lookup(code);
        if (entry == nullptr)
            return false;
        lioFunctions.SetUserName(code, name.toStdString(), entry->unconnectedState, entry->shared);
        return true;
    }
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

#pragma once

#include "common/core/AnnounceMessages.h"
#include "common/core/DeviceMessages.h"

#include <cstdint>
#include <string>

// Records of a unit as the desktop tests build them.

// The announcement of a unit on loopback named "Unit <id>", as the main window hands it to the hub.
inline tcIddK7Gui::tcTrellAnnounce TestAnnouncement(int unit, uint32_t type = 5, uint16_t major = 3,
                                                    uint16_t minor = 7, uint16_t build = 0)
{
    tcIddK7Gui::tcTrellAnnounce announce;
    announce.unitId = static_cast<uint16_t>(unit);
    announce.name = "Unit " + std::to_string(unit);
    announce.ipAddress = 0x7F000001;
    announce.info.unitType = type;
    announce.info.swMajor = major;
    announce.info.swMinor = minor;
    announce.info.swBuild = build;
    return announce;
}

// One LIO wire of a unit's wire list.
inline tcWireEntry TestWire(uint8_t card, uint16_t circuit, const char* name, const char* group)
{
    tcWireEntry wire;
    wire.card = card;
    wire.circuit = circuit;
    wire.name = name;
    wire.group = group;
    return wire;
}

#pragma once

#include "common/core/AnnounceMessages.h"
#include "emulator/tcEmulatedTrellContent.h"

#include <cstdint>
#include <string>
#include <vector>

class tcUnitEmulator;

// What the demo studio plays: its units and what they say now and then.

// Six Trells of different types and sizes; the first is the route, clock and system master and
// keeps the system-wide settings (multicast range, clock, time, SNMP, displays), and
// the first studio has microphone inputs with phantom power, mixes on a utility mixer and has
// eight GPIO pins whose state its meters carry; the
// second hosts an AES67 stage box with a few sources and destinations of its own and watches its
// second destination for silence; the Talkback unit plays clips from its card.
std::vector<tcEmulatedTrellConfig> StudioUnits();

// The spare unit in the rack: it answers the locator only, announces nothing and is never linked,
// so the program lists it under "Detached Trells", from its own address beside the others'.
tcEmulatedTrellConfig StudioDetachedUnit();

// The text of a unit's log line ("<module>: [<level>] ..."), a different one each turn.
std::string StudioLogText(int turn);

// The alarm a unit raises at its `turn`-th alarm, a different one each time.
tcIddK7Gui::tcInfoEntry StudioAlarm(int turn);

// The configuration file the unit keeps, which a backup of it fetches: the identity of the unit
// `announcement` describes, then a configuration of its own.
std::vector<uint8_t> StudioConfigFile(const tcIddK7Gui::tcTrellAnnounce& announcement);

// The uptime in seconds of a unit at meter `tick`: each unit has been running for some days and
// hours of its own, and runs on one second per five ticks, as its clock does.
uint32_t StudioUptime(uint16_t unitId, int tick);

// The records of one meter datagram of `unitId` at `tick`: the levels, the unit's temperature and
// processor load rise and fall with the ticks, each unit in its own phase, and its clock runs
// from Mar 14 2026, 09:30:15, one second per five ticks, as its uptime does.
std::vector<uint8_t> StudioMeterRecords(uint16_t unitId, int tick);

// Studio B's watched destination drops out for the last kStudioDropoutTicks of every
// kStudioDropoutCycleTicks meter ticks: 15 s of every minute at the studio's meter interval. It
// fails after 5 s of silence and stays failed for the remaining 10 s, twice the period at which
// the program looks for failures to list in its Alarms dock, so every dropout reaches the dock.
constexpr int kStudioDropoutCycleTicks = 300;
constexpr int kStudioDropoutTicks = 75;

// StudioMeterRecords of `unit` at `tick`, and for a unit that detects silence its output levels
// and the status its detector in `emulator` gives on them, the unit's clock at `tick` times
// `meterMs`. Through a dropout the watched destination turns silent and the unit fails over, then
// fails back once it has played again for a while.
std::vector<uint8_t> StudioUnitMeterRecords(tcUnitEmulator& emulator,
                                            const tcEmulatedTrellConfig& unit, int tick,
                                            int meterMs);

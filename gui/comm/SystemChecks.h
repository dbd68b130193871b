#pragma once

#include "common/core/tcTrellInfo.h"

#include <QString>

#include <cstdint>
#include <vector>

class tcHubReader;

// What the pages tell when the system lacks what they need, read from the hub's read-only face.
// GUI thread only, as the face is.

// True when the hub holds the route (clock) master's proxy; otherwise false and `message` says
// why, in place of the page's content.
[[nodiscard]] bool CheckRouteMasterInfo(const tcHubReader& units, QString& message);
[[nodiscard]] bool CheckClockMasterInfo(const tcHubReader& units, QString& message);

// What the AES67 message tells of one unit whose proxy the hub holds.
struct tcLatencyUnit
{
    QString name;
    bool connected = false;
    tcTrellInfo info;
    // Not 0 when the unit's AES67 1 ms support is on.
    uint16_t oneMsSupport = 0;
};

// The units whose proxy the hub holds, in the order the hub lists them.
std::vector<tcLatencyUnit> LatencyUnits(const tcHubReader& units);
// The message shown when an AES67 stream of `latency` samples (48 for 1 ms) finds no latency
// resource: which connected units could offer alternate latency, and which do already.
QString Aes67LatencyResourcesText(const std::vector<tcLatencyUnit>& units, int latency);

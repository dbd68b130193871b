#pragma once

#include <QString>

#include <cstdint>
#include <functional>

class tcDbController;

// The rules that the signal wizard and the AES67 signal wizard share; no window takes part, so
// they are tested on their own.

// Names and locations hold printable ASCII only, and never nothing.
bool IsSignalText(const QString& text);

// Steps from `value` over the numbers that `taken` reports, away from `previous` (the number the
// box held), within minimum..maximum: the free number reached, or -1 when the range ends first.
int StepToFreeNumber(const std::function<bool(int)>& taken, int value, int previous, int minimum,
                     int maximum);

// The lowest number within minimum..maximum that `taken` does not report, or -1 when all are.
// The hub hands a new signal the lowest free number of the unit, which may lie past the box's
// maximum; the box could then show only a number that another signal holds.
int LowestFreeNumber(const std::function<bool(int)>& taken, int minimum, int maximum);

// What the alternate latency of a source whose streams carry `samples` per packet needs: a free
// translated destination of the other packet time. 1/4 ms streams are translated to 1 ms, 1 ms
// streams (and 5 ms ones where `fiveMsTranslated`) to 1/4 ms; other packet times have no
// translator, and are told as wanting 1/4 ms.
struct tcLatencyNeed
{
    int freeTranslators = 0;
    uint16_t wantedSamples = 0;
};
tcLatencyNeed LatencyNeed(tcDbController& db, uint16_t samples, bool fiveMsTranslated);

/*
 * Maps a gain type to its step and range, and a range to whole-dB ends and signed scale texts.
 */
#include "gui/pages/audio/tcGainTypes.h"

#include <cmath>

tcGainRange GainRangeOf(uint8_t gainType)
{
    switch (gainType) {
    case 1:
        return {50, -1800, 1800};
    case 2:
        return {100, 0, 8000};
    case 3:
        return {300, -6000, 0};
    case 4:
        return {100, 2000, 8000};
    case 5:
        return {100, -1800, 7800};
    // The default step of 100 matters even for a fixed range, because tcGainControl divides by it.
    default:
        return {};
    }
}

tcGainScale GainScaleOf(const tcGainRange& range)
{
    tcGainScale scale;
    // Halves round away from zero.
    scale.minDb = int(std::lround(range.minimum / 100.0));
    scale.maxDb = int(std::lround(range.maximum / 100.0));
    // Ends of -18 and 78 give a middle of 30, shown as "+30".
    const int midDb = (scale.minDb + scale.maxDb) / 2;
    scale.max = QString::asprintf("%+d", scale.maxDb);
    scale.min = QString::asprintf("%+d", scale.minDb);
    scale.mid = midDb == 0 ? QStringLiteral("0") : QString::asprintf("%+d", midDb);
    return scale;
}

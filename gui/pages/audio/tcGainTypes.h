#pragma once

#include <QString>

#include <cstdint>

// What a signal's gain type means for its gain control: the level of one slider position and the
// range, all in hundredths of a dB as the units carry gain levels. Types the units may add later
// get a fixed range at 0 dB, so such a control shows its level but cannot move it.
struct tcGainRange
{
    int16_t step = 100;
    int16_t minimum = 0;
    int16_t maximum = 0;
};

// The three texts of the scale beside a gain control, and its ends in whole dB.
struct tcGainScale
{
    int minDb = 0;
    int maxDb = 0;
    QString max;
    QString mid;
    QString min;
};

tcGainRange GainRangeOf(uint8_t gainType);
tcGainScale GainScaleOf(const tcGainRange& range);

#pragma once

#include <array>
#include <cstdint>

// The law of the utility mixer's faders: for each slider position 0-255 the input strip's level
// and the output strip's level, in hundredths of a dB. Both fall with the position: about five
// positions per dB from 0 dB (output) down to -36 dB, so every whole dB has a position of its
// own, then coarser to -80 dB at position 0. From position 64 up the input column is the output
// column plus 12 dB. The table is built at compile time from the anchor rows in the source and
// checked there against those rows and the step rules.
struct tcVMixFaderRow
{
    uint8_t position;
    int16_t input;
    int16_t output;
};

// 256 rows, from position 255 down to position 0 (row i is position 255 - i).
extern const std::array<tcVMixFaderRow, 256> VMixFaderLaw;

// The level of a position in whole dB, truncated toward zero (-12.40 dB gives -12); -80 for a
// position outside 0-255.
[[nodiscard]] int InputDbAtPosition(int position);
[[nodiscard]] int OutputDbAtPosition(int position);
// The highest position whose level is at or below `hundredths`; 0 when none is.
[[nodiscard]] int InputPositionOfLevel(int hundredths);
[[nodiscard]] int OutputPositionOfLevel(int hundredths);

// The level, in hundredths of a dB, of a dB field's value of one decimal, truncated toward zero:
// the value is taken at its tenth, so -12.5 gives -1250 whatever the binary form of -12.5 x 100.
[[nodiscard]] int LevelOfDb(double db);

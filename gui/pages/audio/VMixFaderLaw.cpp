#include "gui/pages/audio/VMixFaderLaw.h"

#include <cmath>
#include <cstddef>

namespace {

using tLaw = std::array<tcVMixFaderRow, 256>;

struct tcAnchor
{
    int position;
    int input;
    int output;
};

// The rows the law must pass through; the builder fills the positions between them.
constexpr tcAnchor kAnchors[] = {
    {255, 1200, 0},     {254, 1200, 0},      {253, 1200, 0},      {252, 1100, -100},
    {251, 1080, -120},  {247, 1000, -200},   {241, 900, -300},    {225, 600, -600},
    {209, 300, -900},   {193, 0, -1200},     {178, -300, -1500},  {162, -600, -1800},
    {146, -900, -2100}, {130, -1200, -2400}, {114, -1500, -2700}, {98, -1800, -3000},
    {82, -2100, -3300}, {66, -2400, -3600},  {64, -2500, -3700},  {63, -2600, -3750},
    {59, -2900, -4000}, {58, -3000, -4100},  {52, -3500, -4500},  {47, -4000, -4850},
    {45, -4100, -5000}, {35, -5000, -5650},  {30, -5400, -6000},  {23, -6000, -6450},
    {15, -6700, -7000}, {12, -7000, -7200},  {0, -8000, -8000},
};

// The fine part of the output column runs from 252 to 66 in steps of 0.20 dB and some of 0.10 dB;
// the coarse parts (output below 66, input below 64) in steps of 0.50 dB and 1.00 dB. From 64 up
// the input is the output plus the offset.
constexpr int kFineTop = 252;
constexpr int kFineBottom = 66;
constexpr int kFineStep = 20;
constexpr int kCoarseStep = 100;
constexpr int kInputFollowsFrom = 64;
constexpr int kInputOffset = 1200;

constexpr std::size_t Row(int position)
{
    return std::size_t(255 - position);
}

// Positions `from` - 1 down to `to` fall from `fromLevel` to `toLevel` in steps of `step` / 2 and
// `step`, the halves first: the law grows steeper toward the bottom of each stretch. `Level` picks
// the column.
template <class tLevel>
constexpr void FillStretch(tLaw& law, tLevel level, int from, int fromLevel, int to, int toLevel,
                           int step)
{
    const int positions = from - to;
    const int fullSteps = (fromLevel - toLevel) / (step / 2) - positions;
    int value = fromLevel;
    for (int k = 1; k <= positions; ++k) {
        value -= k <= positions - fullSteps ? step / 2 : step;
        level(law[Row(from - k)]) = int16_t(value);
    }
}

// A fine stretch between two anchors a whole number of dB apart is cut at each whole dB, so that
// each has a position: the positions are shared out evenly, the lower dB taking what is left over.
template <class tLevel>
constexpr void FillFine(tLaw& law, tLevel level, int from, int fromLevel, int to, int toLevel)
{
    const int span = fromLevel - toLevel;
    if (span % 100 != 0 || fromLevel % 100 != 0) {
        FillStretch(law, level, from, fromLevel, to, toLevel, kFineStep);
        return;
    }
    const int dbs = span / 100;
    const int positions = from - to;
    int top = from;
    for (int d = 0; d < dbs; ++d) {
        const int share = positions / dbs + (d >= dbs - positions % dbs ? 1 : 0);
        FillStretch(law, level, top, fromLevel - 100 * d, top - share, fromLevel - 100 * (d + 1),
                    kFineStep);
        top -= share;
    }
}

constexpr tLaw BuildLaw()
{
    tLaw law{};
    for (int p = 0; p <= 255; ++p)
        law[Row(p)].position = uint8_t(p);
    const auto output = [](tcVMixFaderRow& row) -> int16_t& { return row.output; };
    const auto input = [](tcVMixFaderRow& row) -> int16_t& { return row.input; };

    const tcAnchor* previousOutput = nullptr;
    const tcAnchor* previousInput = nullptr;
    for (const tcAnchor& anchor : kAnchors) {
        law[Row(anchor.position)].output = int16_t(anchor.output);
        if (previousOutput != nullptr && previousOutput->position - anchor.position > 1) {
            if (anchor.position >= kFineBottom && previousOutput->position <= kFineTop)
                FillFine(law, output, previousOutput->position, previousOutput->output,
                         anchor.position, anchor.output);
            else
                FillStretch(law, output, previousOutput->position, previousOutput->output,
                            anchor.position, anchor.output, kCoarseStep);
        }
        previousOutput = &anchor;
        if (anchor.position > kInputFollowsFrom)
            continue;
        law[Row(anchor.position)].input = int16_t(anchor.input);
        if (previousInput != nullptr && previousInput->position - anchor.position > 1)
            FillStretch(law, input, previousInput->position, previousInput->input, anchor.position,
                        anchor.input, kCoarseStep);
        previousInput = &anchor;
    }
    for (int p = kInputFollowsFrom; p <= 255; ++p)
        law[Row(p)].input = int16_t(law[Row(p)].output + kInputOffset);
    return law;
}

constexpr tLaw kLaw = BuildLaw();

constexpr bool HoldsAnchors()
{
    for (const tcAnchor& anchor : kAnchors) {
        const tcVMixFaderRow& row = kLaw[Row(anchor.position)];
        if (row.position != anchor.position || row.input != anchor.input ||
            row.output != anchor.output)
            return false;
    }
    return true;
}

// Each step down is one the law allows in its part of the table.
constexpr bool KeepsSteps()
{
    for (int p = 255; p > 0; --p) {
        const int outputStep = kLaw[Row(p)].output - kLaw[Row(p - 1)].output;
        const int inputStep = kLaw[Row(p)].input - kLaw[Row(p - 1)].input;
        const bool flat = p > kFineTop + 1;
        const bool fine = p <= kFineTop && p > kFineBottom;
        const auto allowed = [&](int step, bool fineStretch) {
            if (flat)
                return step == 0;
            if (p == kFineTop + 1)
                return step == 100;
            return fineStretch ? step == kFineStep || step == kFineStep / 2
                               : step == kCoarseStep || step == kCoarseStep / 2;
        };
        if (!allowed(outputStep, fine))
            return false;
        if (p > kInputFollowsFrom ? inputStep != outputStep : !allowed(inputStep, false))
            return false;
    }
    return true;
}

constexpr bool EveryWholeDbHasAPosition()
{
    for (int db = -1; db >= -36; --db) {
        bool found = false;
        for (const tcVMixFaderRow& row : kLaw)
            found = found || row.output == db * 100;
        if (!found)
            return false;
    }
    return true;
}

static_assert(HoldsAnchors(), "the fader law passes through every anchor row");
static_assert(KeepsSteps(), "the fader law falls only by the steps of its parts");
static_assert(EveryWholeDbHasAPosition(), "each whole dB from -1 to -36 has an output position");

int DbAtPosition(int position, int16_t tcVMixFaderRow::*column)
{
    if (position < 0 || position > 255)
        return -80;
    return kLaw[Row(position)].*column / 100;
}

int PositionOfLevel(int hundredths, int16_t tcVMixFaderRow::*column)
{
    for (const tcVMixFaderRow& row : kLaw) {
        if (row.*column <= hundredths)
            return row.position;
    }
    return 0;
}

} // namespace

const std::array<tcVMixFaderRow, 256> VMixFaderLaw = kLaw;

int InputDbAtPosition(int position)
{
    return DbAtPosition(position, &tcVMixFaderRow::input);
}

int OutputDbAtPosition(int position)
{
    return DbAtPosition(position, &tcVMixFaderRow::output);
}

int InputPositionOfLevel(int hundredths)
{
    return PositionOfLevel(hundredths, &tcVMixFaderRow::input);
}

int OutputPositionOfLevel(int hundredths)
{
    return PositionOfLevel(hundredths, &tcVMixFaderRow::output);
}

int LevelOfDb(double db)
{
    return int(std::lround(db * 10)) * 10;
}

/*
 * Checks signal texts, searches for free numbers and works out which translated destinations an
 * alternate latency needs. The searches learn what is taken only through the predicate they are
 * given, while the latency rule asks the database for its count.
 */
#include "gui/signals/SignalWizardRules.h"

#include "gui/db/tcDbController.h"

#include <algorithm>

namespace {

// At 48 samples per millisecond, 12 samples last 1/4 ms and 240 last 5 ms.
constexpr uint16_t kQuarterMsSamples = 12;
constexpr uint16_t kOneMsSamples = 48;
constexpr uint16_t kFiveMsSamples = 240;
// Translated destinations of sub-group 0 serve 1/4 ms sources, those of sub-group 1 the others;
// they are counted on every unit.
constexpr uint32_t kQuarterMsSubGroup = 0;
constexpr uint32_t kOtherSubGroup = 1;
constexpr uint32_t kAllUnits = 0;

} // namespace

bool IsSignalText(const QString& text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return c.unicode() >= 0x20 && c.unicode() <= 0x7E;
    });
}

int StepToFreeNumber(const std::function<bool(int)>& taken, int value, int previous, int minimum,
                     int maximum)
{
    // An unchanged `value` steps down. With 5 and 6 taken, going from 4 to 5 gives 7, while going
    // from 7 to 6 gives 4.
    const int step = value > previous ? 1 : -1;
    // The range is tested only after a step, so a free starting `value` is returned as it is.
    while (taken(value)) {
        value += step;
        if (value < minimum || value > maximum)
            return -1;
    }
    return value;
}

int LowestFreeNumber(const std::function<bool(int)>& taken, int minimum, int maximum)
{
    for (int number = minimum; number <= maximum; ++number) {
        if (!taken(number))
            return number;
    }
    return -1;
}

tcLatencyNeed LatencyNeed(tcDbController& db, uint16_t samples, bool fiveMsTranslated)
{
    if (samples == kQuarterMsSamples)
        return {db.GetTranslatedDstSigNumAvailable(kQuarterMsSubGroup, kAllUnits), kOneMsSamples};
    if (samples == kOneMsSamples || (fiveMsTranslated && samples == kFiveMsSamples))
        return {db.GetTranslatedDstSigNumAvailable(kOtherSubGroup, kAllUnits), kQuarterMsSamples};
    return {0, kQuarterMsSamples};
}

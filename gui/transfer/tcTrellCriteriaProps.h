#pragma once

#include <QString>

#include <cstdint>

class tcSquare;
class tcUpdateCriteria;

// What the release criteria look at in a unit: its model name, the software version text it
// reported and its first capability flag word. A plain value, so the matching runs without a hub.
struct tcTrellCriteriaProps
{
    static constexpr uint32_t kLedDisplay = 0x400;
    static constexpr uint32_t kG3Fpga = 0x10000000;
    static constexpr uint32_t kOledDisplay = 0x20000000;

    QString modelName;
    QString swVersionText;
    uint32_t featureFlags = 0;

    static tcTrellCriteriaProps Of(const tcSquare& square);

    bool Led() const { return (featureFlags & kLedDisplay) != 0; }
    bool Oled() const { return (featureFlags & kOledDisplay) != 0; }
    bool G3() const { return (featureFlags & kG3Fpga) != 0; }

    // `Rev="..." FPGA="G3|!G3" Disp="OLED|LED|NONE" Type="..."`, for the installation log.
    QString Describe() const;
};

// The verdict on one unit against the criteria read last, and the log line that says why:
// "Analyzing Criteria ... match!\n" (with " (EMULATED force)" before the line end for a unit whose
// version text holds "EMULATED", which matches whatever the tests say) or
// "Analyzing Criteria ... does not match: " followed by "type ", "rev ", "disp ", "fpga " for each
// failed test and "\n".
struct tcCriteriaMatch
{
    bool matches = false;
    QString logLine;
};

[[nodiscard]] tcCriteriaMatch MatchTrellCriteria(const tcUpdateCriteria& criteria,
                                                 const tcTrellCriteriaProps& unit);

#include "tools/k7studio/StudioScript.h"

#include "emulator/MeterDatagrams.h"

#include <array>
#include <cmath>

namespace {

// The bytes ahead of the records in a meter datagram.
constexpr size_t kMeterHeadSize = 20;
// The unit has phantom power on its inputs.
constexpr uint32_t kPhantomPowerFlag = 0x100000;
// Gain types: 0 to 80 dB for microphones, -18 to +18 dB for lines.
constexpr uint8_t kMicGainType = 2;
constexpr uint8_t kLineGainType = 1;

tcEmulatedTrellConfig Unit(uint16_t id, const char* name, uint32_t type, uint16_t sources,
                           uint16_t destinations)
{
    tcEmulatedTrellConfig config;
    config.unitId = id;
    config.name = name;
    config.unitType = type;
    config.sourceCount = sources;
    config.destinationCount = destinations;
    return config;
}

} // namespace

std::vector<tcEmulatedTrellConfig> StudioUnits()
{
    std::vector<tcEmulatedTrellConfig> units = {
        Unit(1, "Core", 13, 16, 16),  Unit(2, "Studio A", 4, 8, 4),  Unit(3, "Studio B", 3, 4, 4),
        Unit(4, "Control", 10, 8, 8), Unit(5, "Talkback", 18, 4, 4), Unit(6, "Codec", 17, 2, 2),
    };
    units.front().routeMaster = true;
    units.front().clockMaster = true;
    // The studios' destinations are controllers, whose visible sources the Visibilities page sets.
    for (size_t studio : {1, 2})
        units[studio].featureFlags |= tcTrellInfo::kFeatureBit10;
    // Studio A's inputs are microphone inputs with phantom power; Studio B's are line inputs.
    units[1].featureFlags |= kPhantomPowerFlag;
    units[1].sourceGainType = kMicGainType;
    units[2].sourceGainType = kLineGainType;
    return units;
}

std::string StudioLogText(int turn)
{
    static const std::array<const char*, 6> texts = {
        "Clock   : [3] PTP locked to the grandmaster",
        "Audio   : [3] Input 2 signal present",
        "Net     : [3] Link up at 1000 Mbit/s",
        "Audio   : [4] Input 3 silent for 10 s",
        "System  : [3] Temperature 41 C",
        "Route   : [3] Route table saved",
    };
    return texts[size_t(turn) % texts.size()];
}

tcIddK7Gui::tcInfoEntry StudioAlarm(int turn)
{
    struct tcText
    {
        const char* component;
        const char* place;
        const char* description;
    };
    static const std::array<tcText, 3> texts = {{
        {"PSU", "Slot 2", "Supply B voltage low"},
        {"Fan", "Rear", "Fan speed below 2000 rpm"},
        {"Clock", "PTP", "Grandmaster lost, running free"},
    }};
    const tcText& text = texts[size_t(turn) % texts.size()];
    tcIddK7Gui::tcInfoEntry alarm;
    alarm.element355 = 2;
    alarm.element356 = text.component;
    alarm.element357 = text.place;
    alarm.element358 = text.description;
    alarm.element363 = int16_t(500 + turn % 100);
    return alarm;
}

std::vector<uint8_t> StudioMeterRecords(uint16_t unitId, int tick)
{
    const double phase = 0.15 * tick + 1.1 * unitId;
    const auto base = uint8_t(120 + std::lround(90 * std::sin(phase)));
    std::vector<uint8_t> datagram = TypicalMeterDatagram(unitId, 0, base);
    datagram.erase(datagram.begin(), datagram.begin() + kMeterHeadSize);
    return datagram;
}

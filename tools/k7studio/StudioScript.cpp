#include "tools/k7studio/StudioScript.h"

#include "common/core/AudioMessages.h"
#include "common/core/ConfigFileIdentity.h"
#include "common/core/DeviceMessages.h"
#include "common/core/LioMessages.h"
#include "common/core/MessageCatalogue.h"
#include "common/core/SignalId.h"
#include "emulator/MeterDatagrams.h"
#include "emulator/tcUnitEmulator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace {

// The bytes ahead of the records in a meter datagram.
constexpr size_t kMeterHeadSize = 20;
// The unit has phantom power on its inputs.
constexpr uint32_t kPhantomPowerFlag = 0x100000;
// Gain types: 0 to 80 dB for microphones, -18 to +18 dB for lines.
constexpr uint8_t kMicGainType = 2;
constexpr uint8_t kLineGainType = 1;
// The meter record of a utility mixer and the slot of the first mixer.
constexpr uint8_t kMixerMeterType = 10;
constexpr uint8_t kMixerMeterFormat = 1;

namespace K7 = tcIddK7Gui;

// The unit has a control surface interface, whose surface address it announces.
constexpr uint32_t kSurfaceInterfaceFlag = 0x2;
constexpr uint32_t kControlDeskAddress = 0x0A000A14; // 10.0.10.20

// The Control unit's desk, as the unit reports its connected surfaces on every link.
tcEmulatedFrame ControlDeskReport()
{
    tcSurfaceInfo desk;
    desk.surfaceId = 1;
    desk.ipAddress = kControlDeskAddress;
    desk.name = "Control Desk";
    desk.type = "Desk";
    desk.swVersion = "2.4.1";
    desk.hwVersion = "C";
    desk.spares = 2;
    desk.faders = 16;
    K7::tcSurfaceList surfaces;
    surfaces.surfaces = {desk};
    return EmulatedFrameOf(kMsgConnectedSurfaces, surfaces);
}

// The first mixer of the studio with mixers, as the unit reports it on every link: enabled and
// named, four inputs on with their own levels on both buses, both outputs on.
std::vector<tcEmulatedFrame> MixerReports()
{
    K7::tcVMixSetup setup;
    setup.mixer = 0;
    setup.enabled = true;
    setup.name = "Presenter Mix";
    K7::tcVMixInput inputs;
    inputs.mixer = 0;
    K7::tcVMixInputBus buses;
    buses.mixer = 0;
    constexpr std::array<int16_t, 4> levels = {0, -600, -1200, -2000};
    for (uint16_t input = 0; input < levels.size(); ++input) {
        inputs.entries.push_back({input, true});
        for (uint8_t bus = 0; bus < 2; ++bus)
            buses.entries.push_back({input, bus, int16_t(levels[input] - 300 * bus),
                                     int16_t(bus == 0 ? -50 : 50), uint8_t(1 + input % 3), 1});
    }
    K7::tcVMixOutput outputs;
    outputs.mixer = 0;
    outputs.entries = {{0, 0, true}, {1, -600, true}};
    return {EmulatedFrameOf(kMsgSetupUMix, setup), EmulatedFrameOf(kMsgInputUMix, inputs),
            EmulatedFrameOf(kMsgInputUMixBus, buses), EmulatedFrameOf(kMsgOutputUMix, outputs)};
}

// The first mixer's meter record: the four bars of its outputs follow the programme, each with a
// peak mark a little above it.
std::vector<uint8_t> MixerMeters(double phase)
{
    std::vector<uint8_t> payload = {kMixerMeterFormat, 0, 0, 0};
    for (int meter = 0; meter < 4; ++meter) {
        const auto bar = uint8_t(110 + std::lround(80 * std::sin(phase + 0.7 * meter)));
        payload.push_back(uint8_t(std::min(255, bar + 25)));
        payload.push_back(bar);
    }
    return MeterRecord(kMixerMeterType, payload);
}

// Studio A's GPIO pins under "Trell LIOs": four inputs, then four outputs.
constexpr uint16_t kStudioGpioPins = 8;
constexpr uint16_t kStudioGpioInputs = 0x000F;
constexpr uint8_t kGpioMeterType = 2;
// Meter ticks between two steps of Studio A's GPIO state.
constexpr int kGpioStepTicks = 5;

// Studio A's LIO wires and their pin configuration, without actions, as the unit reports them on
// every link.
std::vector<tcEmulatedFrame> LioReports()
{
    K7::tcWireList wires;
    K7::tcGpioPinConfig pins;
    pins.card = 0;
    pins.firstChunk = true;
    for (uint16_t circuit = 0; circuit < kStudioGpioPins; ++circuit) {
        const bool input = (kStudioGpioInputs & (1u << circuit)) != 0;
        tcWireEntry& wire = wires.wires.emplace_back();
        wire.card = 0;
        wire.circuit = circuit;
        wire.group = "Trell LIOs";
        wire.name = (input ? "GPI " : "GPO ") + std::to_string(circuit % 4 + 1);
        wire.direction = input ? 1 : 2;
        pins.pins.emplace_back().pinCircuit = circuit;
    }
    return {EmulatedFrameOf(kMsgLioWires, wires), EmulatedFrameOf(kMsgGpioPinConfig, pins)};
}

// Studio A's GPIO state: one lit input walks across the inputs while the outputs count up.
std::vector<uint8_t> GpioMeters(int tick)
{
    const int step = tick / kGpioStepTicks;
    const auto inputs = uint16_t(1u << (step % 4));
    const auto outputs = uint16_t((step % 16) << 4);
    return MeterRecord(kGpioMeterType, {0, 0, 0, uint8_t(kStudioGpioInputs), uint8_t(inputs >> 8),
                                        uint8_t(inputs), uint8_t(outputs >> 8), uint8_t(outputs)});
}

// The health records of a unit's datagram: its clock, which starts at Mar 14 2026, 09:30:15 and
// runs one second per five ticks (the studio's default meter interval is 200 ms), its temperature
// about 30 degrees and its processor load about 45 %, both drifting with the ticks, each unit in
// its own phase, and its uptime.
constexpr uint8_t kTemperatureMeterType = 0;
constexpr uint8_t kClockMeterType = 1;
constexpr uint8_t kCpuLoadMeterType = 13;
constexpr uint8_t kUptimeMeterType = 19;
constexpr int kClockTicksPerSecond = 5;
constexpr int kClockStartSeconds = (9 * 60 + 30) * 60 + 15;

std::vector<uint8_t> HealthMeters(uint16_t unitId, int tick)
{
    const int seconds = (kClockStartSeconds + tick / kClockTicksPerSecond) % (24 * 60 * 60);
    const auto tenths = [](double value) {
        const auto rounded = uint16_t(std::lround(value));
        return std::vector<uint8_t>{uint8_t(rounded >> 8), uint8_t(rounded)};
    };
    std::vector<uint8_t> out =
        MeterRecord(kClockMeterType, {0, 26, 3, 14, 0, uint8_t(seconds / 3600),
                                      uint8_t(seconds / 60 % 60), uint8_t(seconds % 60)});
    const std::vector<uint8_t> temperature = tenths(300 + 40 * std::sin(0.05 * tick + unitId));
    const std::vector<uint8_t> load = tenths(450 + 200 * std::sin(0.3 * tick + unitId));
    // The uptime in seconds, least significant byte first, after four bytes of its own.
    const uint32_t uptime = StudioUptime(unitId, tick);
    for (const std::vector<uint8_t>& record :
         {MeterRecord(kTemperatureMeterType, {0, 0, temperature[0], temperature[1]}),
          MeterRecord(kCpuLoadMeterType, {1, 0, load[0], load[1]}),
          MeterRecord(kUptimeMeterType,
                      {0, 0, 0, 0, uint8_t(uptime), uint8_t(uptime >> 8), uint8_t(uptime >> 16),
                       uint8_t(uptime >> 24), 0, 0, 0, 0})})
        out.insert(out.end(), record.begin(), record.end());
    return out;
}

// The stage box on Studio B's network: AES67 device 3, with four sources and two destinations.
tcEmulatedAes67Device StageBox()
{
    tcEmulatedAes67Device device;
    device.info.deviceNumber = 3;
    device.info.ipAddress = 0xC0A80114; // 192.168.1.20
    device.info.name = "Stagebox";
    device.sourceCount = 4;
    device.destinationCount = 2;
    return device;
}

// The presenters' fader desk in Studio A, a peripheral of another maker that the unit reaches over
// TCP.
tcPeripheralInfo PresenterDesk()
{
    tcPeripheralInfo desk;
    desk.deviceNumber = 1;
    desk.ipAddress = 0xC0A8010A; // 192.168.1.10
    desk.port = 60021;
    desk.connected = true;
    desk.name = "Desk A";
    desk.vendor = "Northwind";
    desk.product = "Fader 8";
    return desk;
}

// What the Core keeps for the whole system as route master: a range of 1024 addresses from
// 239.192.192.0 (the older units limit it to that), 48 kHz on the Core's own reference with the
// Talkback unit as fallback, time by NTP from 192.168.1.1 in Oslo, SNMP traps to the control room
// and the displays dimmed after 5 minutes.
tcEmulatedSystemValues StudioSystemSettings()
{
    tcEmulatedSystemValues values;
    K7::tcRouteMasterInfo& range = values.routeMasterInfo;
    range.rangeStart = 0xEFC0C000;
    range.element264 = 0xEFC0C000;
    range.blocksAllowed = 64;
    range.element266 = 1024;
    range.element267 = 5;
    values.clockInfo.element86 = 1;
    values.clockInfo.element87 = 5;
    values.clockInfo.sampleFrequency = 48;
    values.clockInfo.element262 = 0;
    values.clockMasterStatus.element217 = true;
    values.clockMasterStatus.clockIdentity = {0x00, 0x1D, 0xC1, 0xFF, 0xFE, 0x0A, 0x00, 0x01};
    K7::tcTimeStamp& time = values.timeStamp;
    time.element124 = 26;
    time.element125 = 12;
    time.element126 = 16;
    time.element127 = 9;
    time.element128 = 30;
    time.element101 = true;
    time.element102 = 0xC0A80101; // 192.168.1.1
    time.element103 = 1;
    time.element222 = "Europe/Oslo";
    values.snmpInfo.managerAddress = 0xC0A8010A; // 192.168.1.10
    values.snmpInfo.community = "studio";
    values.displaySettings.element232 = 5;
    values.displaySettings.element233 = 80;
    values.displaySettings.element234 = 20;
    values.displaySettings.element235 = 0;
    return values;
}

// Studio B watches its second destination (stereo, on output circuits 2 and 3) for silence: it
// fails over to the secondary path after 5 s below -40 dBFS and back once the programme has
// played again for 10 s. The programme there drops out now and then (kStudioDropoutTicks).
constexpr uint16_t kSilenceStudio = 3;
constexpr uint32_t kWatchedOutput = 2;
constexpr std::array<size_t, 2> kWatchedCircuits = {2, 3};
// The destinations' level block (64 entries) in the meter datagram.
constexpr uint8_t kOutputMeterType = 4;
constexpr uint8_t kLevelBlockFormat = 1;
constexpr size_t kLevelBlockSize = 132;
constexpr size_t kLevelBlockEntries = 64;

K7::tcSilenceEntry StudioSilenceWatch()
{
    K7::tcSilenceEntry entry;
    entry.dstId = MakeSigId(kSilenceStudio, kSigDevTrell, 0, kWatchedOutput);
    entry.threshold = -4000;
    entry.failoverDuration = 5;
    entry.failbackDuration = 10;
    entry.autoFailover = true;
    entry.autoFailback = true;
    return entry;
}

// The bar levels of a unit's output circuits at `tick`, by circuit: programme between -30 and
// -10 dBFS, each circuit in its own phase, but nothing on Studio B's watched destination while it
// drops out.
std::vector<uint8_t> OutputLevels(uint16_t unitId, int tick)
{
    std::vector<uint8_t> levels(kLevelBlockEntries);
    for (size_t k = 0; k < levels.size(); ++k)
        levels[k] = uint8_t(175 + std::lround(40 * std::sin(0.15 * tick + 0.5 * double(k))));
    if (unitId == kSilenceStudio &&
        tick % kStudioDropoutCycleTicks >= kStudioDropoutCycleTicks - kStudioDropoutTicks) {
        for (const size_t circuit : kWatchedCircuits)
            levels[circuit] = 0;
    }
    return levels;
}

// The destinations' meter record of `levels`, each with its peak mark a little above.
std::vector<uint8_t> OutputMeters(const std::vector<uint8_t>& levels)
{
    std::vector<uint8_t> payload = {kLevelBlockFormat, 0};
    for (const uint8_t bar : levels) {
        payload.push_back(uint8_t(std::min(255, bar + 12)));
        payload.push_back(bar);
    }
    payload.resize(kLevelBlockSize, 0);
    return MeterRecord(kOutputMeterType, payload);
}

constexpr uint32_t kStudioAddresses = 0x7F00000A;

tcEmulatedTrellConfig Unit(uint16_t id, const char* name, uint32_t type, uint16_t sources,
                           uint16_t destinations)
{
    tcEmulatedTrellConfig config;
    config.unitId = id;
    // Each unit on an address of its own, 127.0.0.10 + id, as units on a studio network are.
    config.address = kStudioAddresses + id;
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
    units.front().systemSettings = StudioSystemSettings();
    // The Core and the Talkback unit offer their reference inputs to the system clock.
    for (size_t reference : {0, 4})
        units[reference].featureFlags |= tcTrellInfo::kFeatureClockReference;
    // The studios' destinations are controllers, whose visible sources the Visibilities page sets.
    for (size_t studio : {1, 2})
        units[studio].featureFlags |= tcTrellInfo::kFeatureBit10;
    // Studio A's inputs are microphone inputs with phantom power; Studio B's are line inputs.
    units[1].featureFlags |= kPhantomPowerFlag;
    units[1].sourceGainType = kMicGainType;
    units[2].sourceGainType = kLineGainType;
    // Studio A mixes its presenters on its first utility mixer.
    units[1].featureFlags |= tcTrellInfo::kFeatureUtilityMixer;
    units[1].reports = MixerReports();
    // Studio A's GPIO pins, whose state its meter datagrams carry.
    units[1].softLioCount = kStudioGpioPins;
    for (tcEmulatedFrame& frame : LioReports())
        units[1].reports.push_back(std::move(frame));
    units[2].aes67Devices = {StageBox()};
    units[2].featureFlags |= tcTrellInfo::kFeatureBit3;
    units[2].silenceEntries = {StudioSilenceWatch()};
    // Talkback plays clips from its card (see tcDemoStudio for the card's folder).
    units[4].featureFlags |= tcTrellInfo::kFeatureClipPlayer;
    units[1].peripherals = {PresenterDesk()};
    // The Control room's desk; Studio B has a desk interface with no desk on it, announcing no
    // surface address.
    units[3].featureFlags |= kSurfaceInterfaceFlag;
    units[3].surfaceAddress = kControlDeskAddress;
    units[3].reports.push_back(ControlDeskReport());
    units[2].featureFlags |= kSurfaceInterfaceFlag;
    // The studio's clock: Core's reference input, or PTP, which Core keeps; Studio A's reference
    // input stands by.
    units[0].featureFlags |= tcTrellInfo::kFeatureClockReference;
    units[0].featureFlags2 |= tcTrellInfo::kFeature2Ptp;
    units[1].featureFlags |= tcTrellInfo::kFeatureClockReference;
    return units;
}

tcEmulatedTrellConfig StudioDetachedUnit()
{
    return Unit(7, "Spare", 4, 8, 4);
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

uint32_t StudioUptime(uint16_t unitId, int tick)
{
    constexpr uint32_t kDay = 24 * 60 * 60;
    constexpr uint32_t kHour = 60 * 60;
    return unitId * (3 * kDay + 5 * kHour + 7 * 60) +
           uint32_t(std::max(0, tick) / kClockTicksPerSecond);
}

std::vector<uint8_t> StudioMeterRecords(uint16_t unitId, int tick)
{
    const double phase = 0.15 * tick + 1.1 * unitId;
    const auto base = uint8_t(120 + std::lround(90 * std::sin(phase)));
    std::vector<uint8_t> datagram = TypicalMeterDatagram(unitId, 0, base);
    datagram.erase(datagram.begin(), datagram.begin() + kMeterHeadSize);
    // A later record of the same mixer slot replaces the typical one: it goes before the end.
    const std::vector<uint8_t> mixer = MixerMeters(phase);
    datagram.insert(datagram.end() - std::ptrdiff_t(MeterEnd().size()), mixer.begin(), mixer.end());
    // Likewise the GPIO state.
    const std::vector<uint8_t> gpio = GpioMeters(tick);
    datagram.insert(datagram.end() - std::ptrdiff_t(MeterEnd().size()), gpio.begin(), gpio.end());
    // And the unit's health, which the System View shows.
    const std::vector<uint8_t> health = HealthMeters(unitId, tick);
    datagram.insert(datagram.end() - std::ptrdiff_t(MeterEnd().size()), health.begin(),
                    health.end());
    return datagram;
}

std::vector<uint8_t> StudioConfigFile(const K7::tcTrellAnnounce& announcement)
{
    K7::tcConfigFileInfo identity;
    identity.blockKind = 1;
    identity.unitId = announcement.unitId;
    identity.info = announcement.info;
    identity.info.element236 = 0;
    // The unit's name and then a run of bytes that differs from unit to unit.
    std::vector<uint8_t> configuration(announcement.name.begin(), announcement.name.end());
    for (int i = 0; i < 4096; ++i)
        configuration.push_back(uint8_t(i * (announcement.unitId + 1)));
    return MakeConfigFile(identity, configuration);
}

std::vector<uint8_t> StudioUnitMeterRecords(tcUnitEmulator& emulator,
                                            const tcEmulatedTrellConfig& unit, int tick,
                                            int meterMs)
{
    std::vector<uint8_t> datagram = StudioMeterRecords(unit.unitId, tick);
    if ((unit.featureFlags & tcTrellInfo::kFeatureBit3) == 0)
        return datagram;
    const std::vector<uint8_t> levels = OutputLevels(unit.unitId, tick);
    // Later records replace the typical ones: they go before the end.
    for (const std::vector<uint8_t>& record :
         {OutputMeters(levels),
          emulator.SilenceMeters(unit.unitId, int64_t(tick) * meterMs, levels)})
        datagram.insert(datagram.end() - std::ptrdiff_t(MeterEnd().size()), record.begin(),
                        record.end());
    return datagram;
}

#pragma once

#include "emulator/tcUnitEmulator.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <vector>

// How often the studio's units do what they do, in milliseconds.
struct tcStudioTimings
{
    int announceMs = 2000;
    int meterMs = 200;
    int heartbeatMs = 5000;
    int logMs = 4000;
    int patchMs = 12000;
    int alarmMs = 15000;
    int watchMs = 250;
};

// A studio of emulated Trells on this machine's loopback, for the demo: the units of the script
// announce themselves, accept the desktop program's links, send heartbeats, moving meters and log
// lines now and then, and raise and clear an alarm now and then; the first plays the route master
// (salvos included), and a patch is made "elsewhere" now and then. Every unit answers the locator,
// also the script's spare unit, which does nothing else. What the units see is reported line by
// line: each accepted link, each message id a unit receives the first time on a link, each
// request the route master answers, and each start and end of a unit identifying itself. The unit
// with a clip player takes its card's folder from the environment (kClipCardVariable); without it
// the card is missing. Main thread only.
class tcDemoStudio : public QObject
{
public:
    static constexpr const char* kClipCardVariable = "K7STUDIO_CLIP_CARD";
    using tfReport = std::function<void(const QString& line)>;

    explicit tcDemoStudio(tfReport report, tcStudioTimings timings = {});

    // Starts every unit and the route master; false, reported, when a port cannot be had.
    [[nodiscard]] bool Start();

private:
    void Announce();
    void AnnounceUnit(const tcEmulatedTrellConfig& unit);
    void SendMeters();
    void SendLogLine();
    void Patch();
    void ToggleAlarm();
    void Watch();
    void WatchUnit(const tcEmulatedTrellConfig& unit);
    void WatchRouteMaster();
    void WatchIdentify(const tcEmulatedTrellConfig& unit);
    QString UnitText(const tcEmulatedTrellConfig& unit) const;

    tfReport m_report;
    const tcStudioTimings m_timings;
    tcUnitEmulator m_emulator;
    // The units that announce themselves, and the spare one, which only answers the locator.
    std::vector<tcEmulatedTrellConfig> m_units;
    const tcEmulatedTrellConfig m_detached;
    // Per unit: the links counted so far and the message ids received on the current one.
    std::map<int, int> m_links;
    std::map<int, std::set<uint16_t>> m_received;
    // Per unit: whether it was identifying itself at the last look.
    std::map<int, bool> m_identifying;
    size_t m_requestsReported = 0;
    int m_meterTick = 0;
    int m_logTurn = 0;
    int m_patchTurn = 0;
    // Each unit's alarms, carried by every announcement it sends, and the counter that tells the
    // program they changed.
    std::map<int, std::vector<tcIddK7Gui::tcInfoEntry>> m_alarms;
    uint32_t m_alarmCounter = 1;
    int m_alarmTurn = 0;
    QTimer m_announceTimer;
    QTimer m_meterTimer;
    QTimer m_logTimer;
    QTimer m_patchTimer;
    QTimer m_alarmTimer;
    QTimer m_watchTimer;
};

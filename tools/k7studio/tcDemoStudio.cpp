/*
 * Runs emulated units from six timers on the event loop, with one handler per timer. Start brings
 * up the units, the route master, the locator and the salvos in m_emulator before any timer runs,
 * so no handler meets a half-built studio. The sending handlers work out the unit and content of
 * each round from turn and tick counters. Alarms and uptime travel inside announcements, so an
 * alarm change or a new link goes through AnnounceUnit as well as the regular round. Watch goes
 * the other way: it polls the emulator and reports what differs from the state kept since the last
 * look.
 */
#include "tools/k7studio/tcDemoStudio.h"

#include "common/core/ConfigFileIdentity.h"
#include "common/core/tcTrellInfo.h"
#include "tools/k7studio/StudioScript.h"

#include <string>
#include <utility>

namespace {

// Pads with leading zeros to eight lowercase digits: 31 gives 0x0000001f.
QString Hex(uint32_t id)
{
    return QStringLiteral("0x%1").arg(id, 8, 16, QLatin1Char('0'));
}

} // namespace

tcDemoStudio::tcDemoStudio(tfReport report, tcStudioTimings timings)
    : m_report(std::move(report)), m_timings(timings), m_units(StudioUnits()),
      m_detached(StudioDetachedUnit())
{
    // The clip player's card is a folder that the demo makes and serves over FTP.
    const std::string card = qEnvironmentVariable(kClipCardVariable).toStdString();
    // This has to happen before Start, which hands these configurations to AddUnit.
    for (tcEmulatedTrellConfig& unit : m_units) {
        if ((unit.featureFlags & tcTrellInfo::kFeatureClipPlayer) != 0)
            unit.clipFolder = card;
    }
    // Connecting here starts nothing; a failed Start therefore leaves every timer idle.
    const std::pair<QTimer*, void (tcDemoStudio::*)()> timers[] = {
        {&m_announceTimer, &tcDemoStudio::Announce}, {&m_meterTimer, &tcDemoStudio::SendMeters},
        {&m_logTimer, &tcDemoStudio::SendLogLine},   {&m_patchTimer, &tcDemoStudio::Patch},
        {&m_alarmTimer, &tcDemoStudio::ToggleAlarm}, {&m_watchTimer, &tcDemoStudio::Watch},
    };
    for (const auto& [timer, work] : timers)
        connect(timer, &QTimer::timeout, this, work);
}

// The first failure returns at once and leaves the units added so far in m_emulator; main then
// destroys the studio without entering the event loop.
bool tcDemoStudio::Start()
{
    for (const tcEmulatedTrellConfig& unit : m_units) {
        if (!m_emulator.AddUnit(unit)) {
            // The port is worked out from the id, 50003 for unit 3, because Port is asked only
            // once a unit has been added.
            m_report(QStringLiteral("%1 cannot listen on 127.0.0.1:%2")
                         .arg(UnitText(unit))
                         .arg(50000 + unit.unitId));
            return false;
        }
        // The file is built from the unit's announcement, so the unit must already be in the
        // emulator.
        m_emulator.PutFile(unit.unitId, kConfigFileUnitFolder, kConfigFileUnitName,
                           StudioConfigFile(m_emulator.Announcement(unit.unitId)));
        // The counts are the unit's lists, hosted devices' signals included, as the grid shows
        // them.
        m_report(QStringLiteral("%1 (type %2, %3 sources, %4 destinations) listens on port %5")
                     .arg(UnitText(unit))
                     .arg(unit.unitType)
                     .arg(m_emulator.SourceIds(unit.unitId).size())
                     .arg(m_emulator.DestinationIds(unit.unitId).size())
                     .arg(m_emulator.Port(unit.unitId)));
    }
    // Kept apart from m_units, so the loops that announce, send meters, log, patch and raise
    // alarms pass it by.
    if (!m_emulator.AddUnit(m_detached)) {
        m_report(QStringLiteral("%1 cannot be added").arg(UnitText(m_detached)));
        return false;
    }
    m_report(QStringLiteral("%1 (type %2) is not attached: it answers the locator only")
                 .arg(UnitText(m_detached))
                 .arg(m_detached.unitType));
    if (!m_emulator.StartRouteMaster()) {
        m_report(QStringLiteral("the route master cannot listen on 238.38.38.38:52000"));
        return false;
    }
    m_report(QStringLiteral("%1 plays the route master").arg(UnitText(m_units.front())));
    // Heartbeats have no timer here; the emulator is given their interval instead.
    m_emulator.SetHeartbeatInterval(tcUnitEmulator::kAllUnits, m_timings.heartbeatMs);
    if (!m_emulator.StartLocator()) {
        m_report(QStringLiteral("the units cannot answer the locator on port 55555"));
        return false;
    }
    m_report(QStringLiteral("every unit answers the locator on port 55555"));

    if (!m_emulator.ServeSalvos(m_units.front().unitId)) {
        m_report(QStringLiteral("%1 cannot serve the salvos").arg(UnitText(m_units.front())));
        return false;
    }
    // A QTimer first fires after a full interval, so without this call the units would stay silent
    // for the first announceMs.
    Announce();
    m_announceTimer.start(m_timings.announceMs);
    m_meterTimer.start(m_timings.meterMs);
    m_logTimer.start(m_timings.logMs);
    m_patchTimer.start(m_timings.patchMs);
    m_alarmTimer.start(m_timings.alarmMs);
    m_watchTimer.start(m_timings.watchMs);
    return true;
}

void tcDemoStudio::Announce()
{
    for (const tcEmulatedTrellConfig& unit : m_units)
        AnnounceUnit(unit);
}

void tcDemoStudio::AnnounceUnit(const tcEmulatedTrellConfig& unit)
{
    tcIddK7Gui::tcTrellAnnounce record = m_emulator.Announcement(unit.unitId);
    // A unit that has had no alarm yet gets an empty list from the map.
    record.infoEntries = m_alarms[unit.unitId];
    // One counter serves all units, so an alarm change on one also raises the number in the
    // others' next announcements.
    record.element360 = m_alarmCounter;
    // The uptime its meters carry too.
    record.element32 = StudioUptime(unit.unitId, m_meterTick);
    if (!m_emulator.SendAnnouncement(record, unit.systemId))
        m_report(QStringLiteral("%1 cannot announce itself").arg(UnitText(unit)));
}

void tcDemoStudio::SendMeters()
{
    // Stepped once per round, so all units share a tick and the first datagrams carry tick 1. Five
    // rounds at the default 200 ms make the one second by which the script's clock advances;
    // another meterMs makes that clock run faster or slower than real time. A failed send is
    // ignored, as the next round follows shortly.
    ++m_meterTick;
    for (const tcEmulatedTrellConfig& unit : m_units)
        static_cast<void>(m_emulator.SendMeters(
            unit.unitId, unit.systemId,
            StudioUnitMeterRecords(m_emulator, unit, m_meterTick, m_timings.meterMs)));
}

void tcDemoStudio::SendLogLine()
{
    const tcEmulatedTrellConfig& unit = m_units[size_t(m_logTurn) % m_units.size()];
    if (!m_emulator.SendLogLine(unit.unitId, StudioLogText(m_logTurn)))
        m_report(QStringLiteral("%1 cannot send its log line").arg(UnitText(unit)));
    // The turn advances after a failed send too, so the next unit gets its go.
    ++m_logTurn;
}

// An operator elsewhere patches a source of one unit to a destination of the next.
void tcDemoStudio::Patch()
{
    // The unit changes each turn and the signal index after each full round. With six units, turn
    // 7 patches the second source of the third unit to the second destination of the second unit,
    // since 7 % 6 and 7 / 6 are both 1. Both id lists must be non-empty, as their sizes are
    // divisors.
    const size_t count = m_units.size();
    const tcEmulatedTrellConfig& to = m_units[size_t(m_patchTurn) % count];
    const tcEmulatedTrellConfig& from = m_units[size_t(m_patchTurn + 1) % count];
    const std::vector<uint32_t> destinations = m_emulator.DestinationIds(to.unitId);
    const std::vector<uint32_t> sources = m_emulator.SourceIds(from.unitId);
    const uint32_t dst = destinations[size_t(m_patchTurn / int(count)) % destinations.size()];
    const uint32_t src = sources[size_t(m_patchTurn / int(count)) % sources.size()];
    ++m_patchTurn;
    if (m_emulator.SendDstStatus(dst, src, false))
        m_report(QStringLiteral("route master: patched source %1 to destination %2 elsewhere")
                     .arg(Hex(src), Hex(dst)));
}

// One unit after the other raises an alarm, which it clears at the next turn.
void tcDemoStudio::ToggleAlarm()
{
    // Each unit holds two turns: 0 raises and 1 clears on the first unit, 2 and 3 do so on the
    // second.
    const tcEmulatedTrellConfig& unit = m_units[size_t(m_alarmTurn / 2) % m_units.size()];
    std::vector<tcIddK7Gui::tcInfoEntry>& alarms = m_alarms[unit.unitId];
    if (m_alarmTurn % 2 == 0)
        alarms = {StudioAlarm(m_alarmTurn / 2)};
    else
        alarms.clear();
    // Raised before AnnounceUnit below, so the announcement that carries the changed list also
    // carries the new number.
    ++m_alarmCounter;
    m_report(QStringLiteral("%1 %2 an alarm")
                 .arg(UnitText(unit),
                      alarms.empty() ? QStringLiteral("clears") : QStringLiteral("raises")));
    ++m_alarmTurn;
    AnnounceUnit(unit);
}

void tcDemoStudio::Watch()
{
    for (const tcEmulatedTrellConfig& unit : m_units) {
        WatchUnit(unit);
        WatchIdentify(unit);
    }
    // The spare unit is watched for identifying only, as it takes no links.
    WatchIdentify(m_detached);
    WatchRouteMaster();
}

void tcDemoStudio::WatchUnit(const tcEmulatedTrellConfig& unit)
{
    const int id = unit.unitId;
    // Frames and then the link count: a frame of a link that came up in between counts for it.
    const std::vector<tcEmulatedFrame> frames = m_emulator.Received(id);
    // The next look then sees only later frames; `frames` is a copy, so the loop below still has
    // these.
    m_emulator.ClearReceived(id);
    const int links = m_emulator.ConnectionCount(id);
    // Several links accepted between two looks give one line, with the latest count.
    if (links != m_links[id]) {
        m_links[id] = links;
        // Forgotten before the frames are gone through, so ids already seen on the earlier link
        // are reported again for this one.
        m_received[id].clear();
        m_report(QStringLiteral("%1 accepted link %2 and sent its version, network, %3 sources and "
                                "%4 destinations")
                     .arg(UnitText(unit))
                     .arg(links)
                     .arg(unit.sourceCount)
                     .arg(unit.destinationCount));
        // A new link clears the unit's master marks in the program until it hears the unit again.
        AnnounceUnit(unit);
    }
    for (const tcEmulatedFrame& frame : frames) {
        // insert tells whether the id is new: frames 5, 5, 7 give two lines.
        if (m_received[id].insert(frame.msgId).second)
            m_report(QStringLiteral("%1 received message %2").arg(UnitText(unit)).arg(frame.msgId));
    }
}

void tcDemoStudio::WatchRouteMaster()
{
    const std::vector<tcRouteRequest> requests = m_emulator.RouteRequests();
    // The index outlives the call: with 3 requests reported and 5 in the list, only the last two
    // are handled. This relies on the emulator keeping its list in order and never shortening it.
    for (; m_requestsReported < requests.size(); ++m_requestsReported) {
        const tcRouteRequest& request = requests[m_requestsReported];
        // Salvos count from zero in the request and from one in the report. Any type other than 33
        // and 12 is reported as a connect request.
        if (request.type == 33)
            m_report(QStringLiteral("route master: fired salvo %1").arg(request.salvo + 1));
        else if (request.type == 12)
            m_report(QStringLiteral("route master: answered the lock request of destination %1 "
                                    "(%2)")
                         .arg(Hex(request.dstId),
                              request.lock ? QStringLiteral("lock") : QStringLiteral("unlock")));
        else
            m_report(QStringLiteral("route master: answered the connect request of source %1 to "
                                    "destination %2")
                         .arg(Hex(request.srcId), Hex(request.dstId)));
    }
}

void tcDemoStudio::WatchIdentify(const tcEmulatedTrellConfig& unit)
{
    const bool identifying = m_emulator.IsIdentifying(unit.unitId);
    // A reference, so the assignment below updates the map. A first look starts from false, so a
    // unit that is not identifying gives no line, and an identification that starts and ends
    // between two looks goes unreported.
    bool& was = m_identifying[unit.unitId];
    if (identifying == was)
        return;
    was = identifying;
    m_report(QStringLiteral("%1 %2").arg(UnitText(unit),
                                         identifying ? QStringLiteral("identifies itself")
                                                     : QStringLiteral("stops identifying")));
}

QString tcDemoStudio::UnitText(const tcEmulatedTrellConfig& unit) const
{
    return QStringLiteral("unit %1 \"%2\"").arg(unit.unitId).arg(QString::fromStdString(unit.name));
}

#pragma once

#include "common/core/tcDevInfo.h"
#include "emulator/tcEmulatedLocator.h"
#include "emulator/tcEmulatedRouteMaster.h"
#include "emulator/tcEmulatedTrell.h"

#include <QMutex>
#include <QThread>

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Plays any number of Trells on 127.0.0.1 for the hub's tests and benchmarks: each unit listens on
// the port the hub picks for it, greets an accepted link as a unit does (version, net info, source
// list, destination list), records every frame it receives and can misbehave on request.
//
// The units' sockets run on the emulator's own thread, so they serve while the test thread blocks
// or runs the hub. Every member may be called from any thread but that one. A unit id that was
// never added is a bug in the test and aborts.
class tcUnitEmulator
{
public:
    // For the operations that may address every unit at once.
    static constexpr int kAllUnits = -1;
    // How long a unit rebooted through the locator refuses connections, unless told otherwise.
    static constexpr int kRebootDownMs = 3000;

    tcUnitEmulator();
    // Stops every unit and the thread.
    ~tcUnitEmulator();

    tcUnitEmulator(const tcUnitEmulator&) = delete;
    tcUnitEmulator& operator=(const tcUnitEmulator&) = delete;

    // Starts a unit listening; false when its id is taken or its port cannot be had.
    [[nodiscard]] bool AddUnit(const tcEmulatedTrellConfig& config);

    uint16_t Port(int id) const;
    tcIddK7Gui::tcTrellAnnounce Announcement(int id) const;
    std::vector<uint8_t> AnnounceDatagram(int id) const;
    // Sends the announce datagram to 238.38.38.38:52000 from 127.0.0.1 through the loopback card.
    [[nodiscard]] bool Announce(int id);
    // Announcements of any content, also of units never added, as a unit sends them to
    // 238.38.38.38:52000: a status announcement (type 17) of `record`, a ping call (type 16, the
    // header naming the calling unit) and a delete (type 15).
    [[nodiscard]] bool SendAnnouncement(const tcIddK7Gui::tcTrellAnnounce& record,
                                        uint16_t systemId = 0);
    [[nodiscard]] bool SendPingCall(const tcIddK7Gui::tcPingCall& call, uint16_t systemId = 0);
    [[nodiscard]] bool SendTrellDelete(uint16_t unitId, uint16_t systemId = 0);
    // The unit's own status announcement carrying `alarms` under the alarm counter `counter`
    // (element 360), as a unit sends it when its alarms change; an empty list clears them.
    [[nodiscard]] bool AnnounceAlarms(int id, const std::vector<tcIddK7Gui::tcInfoEntry>& alarms,
                                      uint32_t counter);
    // Sends a meter datagram of the unit, its head and then `records` (see MeterDatagrams.h), to
    // 238.38.38.39:52002 through the loopback card.
    [[nodiscard]] bool SendMeters(int id, uint16_t systemId, const std::vector<uint8_t>& records);
    // A system log line of the unit to 238.38.38.38:52001 through the loopback card, as a unit
    // writes it: its id and name, its clock's time stamp, then `text` ("<module>: [<level>] ...").
    [[nodiscard]] bool SendLogLine(int id, const std::string& text);
    // The ids of the signals the unit started with.
    std::vector<uint32_t> SourceIds(int id) const;
    std::vector<uint32_t> DestinationIds(int id) const;
    // The signals the unit has now, in id order: received lists (messages 2 and 3) add or replace
    // signals and deletes (5 and 4) remove them, each answered with the unit's new list.
    std::vector<tcSrcSignal> Sources(int id) const;
    std::vector<tcDstSignal> Destinations(int id) const;

    // Every unit, also those added later, answers the locator protocol from its address (see
    // tcEmulatedLocator); a reboot through it keeps the unit down for `rebootDownMs`. False when
    // the locator port cannot be had (and no unit answers).
    [[nodiscard]] bool StartLocator(int rebootDownMs = kRebootDownMs);
    // Whether the unit shows itself, as a locator identify command asked; false before the
    // locator started.
    bool IsIdentifying(int id) const;
    // The record the unit reports to the locator now; only once the locator started.
    IddTlnxLocator::tcDevInfo LocatorRecord(int id) const;

    // Plays the route master on the announcement group (see tcEmulatedRouteMaster) with the
    // system id of its answers; false when the announcement port cannot be had.
    [[nodiscard]] bool StartRouteMaster(uint16_t systemId = 0);
    // The next connect request heard fails with `errorText`.
    void FailNextConnect(const std::string& errorText);
    // The route master's requests so far, oldest first; none before it started.
    std::vector<tcRouteRequest> RouteRequests() const;
    // A destination status sent by the route master of its own accord.
    [[nodiscard]] bool SendDstStatus(uint32_t dstId, uint32_t srcId, bool locked);
    // The unit's link carries the route master's salvo exchange: Salvo Data (message 8) is stored
    // and answered with the master's salvos. False before StartRouteMaster.
    [[nodiscard]] bool ServeSalvos(int id);

    // Message 10 every `ms` while linked, for one unit or kAllUnits; 0, the start value, stops it.
    void SetHeartbeatInterval(int id, int ms);
    // Changes take effect at once; leaving Refuse fails when the port cannot be had again.
    [[nodiscard]] bool SetMode(int id, teEmulatedMode mode);
    // What Garbage mode writes ahead of each frame (by default bytes without 0x44).
    void SetGarbage(int id, const std::vector<uint8_t>& bytes);
    void DropLink(int id);
    // False when the unit has no link, or for a body longer than a frame may carry.
    [[nodiscard]] bool Send(int id, uint16_t msgId, const std::vector<uint8_t>& body,
                            uint16_t tag = 0);
    [[nodiscard]] bool SendRaw(int id, const std::vector<uint8_t>& bytes);
    // Output of the unit's text console (message 58); false without a link.
    [[nodiscard]] bool SendConsoleString(int id, const std::string& text);

    // A file the unit holds, for fetches; any unit answers messages 21, 22, 23 and 85.
    void PutFile(int id, const std::string& folder, const std::string& name,
                 std::vector<uint8_t> bytes);
    // False when the unit holds no such file (yet).
    bool File(int id, const std::string& folder, const std::string& name,
              std::vector<uint8_t>& bytes) const;
    // How far an install in mode 4 gets at each ack request, in percent.
    void SetInstallStep(int id, int percent);

    // The associated connection sets the unit keeps from messages 63 and 62 (each answered with
    // itself), and message 50 of them sent on its link; false without a link.
    std::list<tcAssociatedConnections> AssocSets(int id) const;
    [[nodiscard]] bool SendAssocConnList(int id);

    // The unit's net info and receiver buffering now: as configured until a message 9 or 97
    // replaces them (each answered with the unit's new state).
    tcIddK7Gui::tcNetInfo NetInfo(int id) const;
    uint16_t RxBuffering(int id) const;

    // The AES67 devices the unit hosts now, by device id: the configured ones until messages 54,
    // 57 and 55 add, change and remove them (each answered with the unit's report).
    std::map<uint8_t, tcIddK7Gui::tcAES67Info> Aes67Devices(int id) const;

    // The system-wide settings the unit keeps as route master (tcEmulatedTrellConfig::
    // systemSettings) now: as configured until a message changes them.
    tcEmulatedSystemValues SystemSettings(int id) const;

    // The peripheral devices the unit hosts now: as configured until messages 38, 39 and 40
    // change them (each answered as the unit answers it).
    std::vector<tcPeripheralInfo> Peripherals(int id) const;

    // The silence detection settings of a unit with silence detection, in destination id order:
    // as configured until message 16 changes them (see tcEmulatedSilenceDetect).
    std::vector<tcIddK7Gui::tcSilenceEntry> SilenceEntries(int id) const;
    // The unit's silence record (a meter record, for SendMeters) at `nowMs` on the caller's
    // clock, its detector fed with `levels`, the bar levels of the unit's output circuits on card 0
    // by circuit number (see tcEmulatedSilenceDetect::StatusRecord).
    std::vector<uint8_t> SilenceMeters(int id, int64_t nowMs, const std::vector<uint8_t>& levels);
    // The unit's clip player now (see tcEmulatedClipPlayer): its status (state, track, card
    // space) and the playlist it last read from its card.
    tcIddK7Gui::tcClipPlayerStatus PlayerStatus(int id) const;
    std::vector<std::string> PlayerPlaylist(int id) const;

    // The frames received so far, oldest first.
    std::vector<tcEmulatedFrame> Received(int id) const;
    void ClearReceived(int id);
    // Waits until `count` frames of `msgId` have been received since the start or the last
    // ClearReceived, running the calling thread's events meanwhile.
    [[nodiscard]] bool WaitForMessage(int id, uint16_t msgId, int timeoutMs, int count = 1) const;
    int ConnectionCount(int id) const;
    bool IsConnected(int id) const;

private:
    tcEmulatedTrell& Unit(int id) const;
    // Runs `work` on the emulator's thread and returns when it is done.
    template <class Work>
    void OnThread(Work&& work) const;

    QThread m_thread;
    // Lives on m_thread, to carry the calls there.
    std::unique_ptr<QObject> m_context;
    mutable QMutex m_unitsMutex;
    // Deleted on m_thread, where they live.
    std::map<int, std::unique_ptr<tcEmulatedTrell>> m_units;
    // Lives and is deleted on m_thread.
    std::unique_ptr<tcEmulatedRouteMaster> m_routeMaster;
    // Lives and is deleted on m_thread, before the units it answers for; set only there while
    // another thread waits in OnThread.
    std::unique_ptr<tcEmulatedLocator> m_locator;
};

#pragma once

#include "common/core/AnnounceMessages.h"
#include "common/core/AudioMessages.h"
#include "common/core/DeviceMessages.h"
#include "common/core/SettingsMessages.h"
#include "common/core/SignalLists.h"
#include "common/core/tcFrameHeader.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// One frame: what the unit sends, or what it received.
struct tcEmulatedFrame
{
    uint16_t msgId = 0;
    uint16_t tag = 0;
    std::vector<uint8_t> body;
};

// The frame that carries `record` as message `msgId`, tagged as the unit tags it.
template <class tRecord>
tcEmulatedFrame EmulatedFrameOf(uint16_t msgId, const tRecord& record)
{
    tcEmulatedFrame frame{msgId, tcFrameHeader::TagFor(msgId), {}};
    static_cast<void>(record.Encode(frame.body));
    return frame;
}

// The frames that carry every entry of `record` (its list `entries`) as message `msgId`, one chunk
// each, as a unit sends a list longer than one frame takes; none for an empty list.
template <class tRecord, class tList>
std::vector<tcEmulatedFrame> EmulatedChunkFrames(uint16_t msgId, tRecord record,
                                                 tList tRecord::*entries)
{
    std::vector<tcEmulatedFrame> frames;
    tList& left = record.*entries;
    while (!left.empty()) {
        tcEmulatedFrame frame{msgId, tcFrameHeader::TagFor(msgId), {}};
        const size_t remaining = record.Encode(frame.body);
        frames.push_back(std::move(frame));
        if (remaining >= left.size())
            break;
        left.erase(left.begin(), left.end() - std::ptrdiff_t(remaining));
    }
    return frames;
}

// An AES67 device that a unit hosts: its record as the unit reports it (message 57), and how
// many sources and destinations of it the unit lists beside its own.
struct tcEmulatedAes67Device
{
    tcIddK7Gui::tcAES67Info info;
    uint16_t sourceCount = 0;
    uint16_t destinationCount = 0;
};

// What the route master keeps for the whole system, each value as its message carries it.
struct tcEmulatedSystemValues
{
    tcIddK7Gui::tcRouteMasterInfo routeMasterInfo;     // 67; 68 changes start and blocks
    tcIddK7Gui::tcClockInfo clockInfo;                 // 11
    tcIddK7Gui::tcClockMasterStatus clockMasterStatus; // 84, reported only
    tcIddK7Gui::tcTimeStamp timeStamp;                 // 18
    tcIddK7Gui::tcFpPasscode frontPanelPasscode;       // 20
    tcIddK7Gui::tcSnmpInfo snmpInfo;                   // 43
    tcIddK7Gui::tcDispSettings displaySettings;        // 61
    tcIddK7Gui::tcDefAES67Visible defaultAes67Visible; // 93
};

// Who an emulated unit is and how much it has.
struct tcEmulatedTrellConfig
{
    uint16_t unitId = 1;
    // The unit's own address (host order), on which it listens and from which it sends: any
    // 127.x.y.z address is this machine's, so units may each have one of their own, as units on a
    // studio network do.
    uint32_t address = 0x7F000001;
    // Empty gives "Unit <id>".
    std::string name;
    uint32_t unitType = 14;
    uint16_t swMajor = 3;
    uint16_t swMinor = 7;
    uint16_t swBuild = 0;
    // The software version text of the unit's greeting; empty gives "<major>.<minor>.<build>
    // EMULATED", which the program treats as an emulated unit. Units that must be told apart by
    // their silicon revision name it here (say "3.7.0 Rev3").
    std::string versionText;
    uint32_t featureFlags = 0;
    uint32_t featureFlags2 = 0;
    uint16_t sourceCount = 96;
    uint16_t destinationCount = 78;
    // The software LIO circuits the unit announces; a unit with none and no element 120 offers
    // no LIO Info page.
    uint16_t softLioCount = 0;
    // When not empty: the sources instead, one of each width in order, their channels on the
    // unit's input wires in the order its type lists them, and as many input circuits as the
    // channels take (sourceCount follows).
    std::vector<uint8_t> sourceWidths;
    // The gain type of every source.
    uint8_t sourceGainType = 0;
    // The Trell system the unit's announcements belong to.
    uint16_t systemId = 0;
    // At most this many signals in one list message; 0 puts as many as fit one frame body.
    size_t signalsPerChunk = 0;
    // The listen answer (message 53) to a listen request: the stream's group (host order) and
    // the channel mask.
    uint32_t listenGroup = 0xEF010101;
    uint8_t listenChannelMask = 0;
    // What the unit's announcements say it is in the system.
    bool routeMaster = false;
    bool clockMaster = false;
    // The address of the control surface the unit announces (host order, 0: none connected);
    // the program shows it for units whose first capability word has bit 1 set.
    uint32_t surfaceAddress = 0;
    // What the unit reports of its own accord on every accepted link, after its signal lists and
    // in this order: state the hub never asks for, such as the setup of its utility mixers.
    std::vector<tcEmulatedFrame> reports;
    // The AES67 devices the unit hosts, in ascending number, reported on every accepted link after
    // its signal lists and before `reports`. Their signals follow the unit's own in its lists:
    // numbered from 1 in the device's set of device type 4, stereo, named "A<unit>-<device>S<nn>"
    // (sources) or "...D<nn>" (destinations), located at the device's name, each with one
    // PTP-clocked stream.
    std::vector<tcEmulatedAes67Device> aes67Devices;
    // The peripheral devices of other makers the unit hosts, reported (message 39) on every
    // accepted link after `reports` while it hosts any; the hub's adds, edits and removes change
    // them (see tcEmulatedPeripherals).
    std::vector<tcPeripheralInfo> peripherals;
    // The silence detection settings of a unit with silence detection (capability bit 3), reported
    // (message 16) on every accepted link after the system-wide settings; the destinations they
    // name are listed as watched, each with its secondary destination (see
    // tcEmulatedTrellContent). The hub's changes replace them (see tcEmulatedSilenceDetect).
    std::vector<tcIddK7Gui::tcSilenceEntry> silenceEntries;
    // When set, the unit keeps the route master's system-wide settings, starting with these: it
    // reports them on every accepted link after `reports` and answers each change with its new
    // state (see tcEmulatedSystemSettings).
    std::optional<tcEmulatedSystemValues> systemSettings;
    // The storage card of a unit with the clip player (featureFlags bit 27): the folder on disk
    // holding its clips and "playlist.lst", which an FTP server of the test or demo serves as the
    // unit's media folder, and the card's size. Without the folder the card is missing and the
    // player never becomes ready (see tcEmulatedClipPlayer).
    std::string clipFolder;
    uint32_t clipCardCapacity = 256u * 1024u * 1024u;
};

// Everything a unit says about itself, worked out once from its configuration: the announcement,
// the messages it sends first when a link is accepted, its first signals and the ids of its
// signals. Immutable after construction, so any thread may read it.
//
// The signals are numbered from 1 in set 0 of device type 0 of the unit, named "In n" and
// "Out n", alternately mono and stereo, each channel on a circuit of its own on card 0 (stereo
// pairs from an even circuit). The secondary destination of each watched destination follows them:
// set 2 under the watched one's number, named "Sec <number>", as wide, on the next circuits. A few
// circuits are left to spare.
class tcEmulatedTrellContent
{
public:
    explicit tcEmulatedTrellContent(const tcEmulatedTrellConfig& config);

    const tcEmulatedTrellConfig& Config() const { return m_config; }
    const std::string& Name() const { return m_name; }
    // The software and hardware version texts of the unit's greeting.
    const std::string& SwVersion() const { return m_swVersion; }
    static constexpr const char* kHwVersion = "1.0";

    // The port on which the hub looks for the unit.
    uint16_t Port() const;

    // The announcement as the main window decodes it from the datagram.
    tcIddK7Gui::tcTrellAnnounce Announcement() const;
    // The whole announce datagram, header and body.
    std::vector<uint8_t> AnnounceDatagram() const;

    // What an accepted link hears first: the version. The net info follows, as the unit has it
    // then (tcEmulatedNetSettings), then the signal lists (tcEmulatedSignalLists) and the reports.
    const std::vector<tcEmulatedFrame>& Greeting() const { return m_greeting; }
    // The net info the unit starts with: its name and its loopback address, mask and gateway.
    const tcIddK7Gui::tcNetInfo& NetInfo() const { return m_netInfo; }
    // What the unit reports of its own accord after its lists: its AES67 devices, then the
    // configuration's `reports`.
    const std::vector<tcEmulatedFrame>& Reports() const { return m_reports; }
    // The signals the unit starts with. The records are shared: copy them before changing any.
    const tlSrcPList& Sources() const { return m_sources; }
    const tlDstPList& Destinations() const { return m_destinations; }

    const std::vector<uint32_t>& SourceIds() const { return m_sourceIds; }
    const std::vector<uint32_t>& DestinationIds() const { return m_destinationIds; }

private:
    // Returns the output circuits the unit has.
    uint16_t AddSignalLists(const tcTrellInfo& info);
    void AddAes67Devices();

    tcEmulatedTrellConfig m_config;
    std::string m_name;
    std::string m_swVersion;
    std::vector<uint8_t> m_announceBody;
    std::vector<tcEmulatedFrame> m_greeting;
    tcIddK7Gui::tcNetInfo m_netInfo;
    std::vector<tcEmulatedFrame> m_reports;
    tlSrcPList m_sources;
    tlDstPList m_destinations;
    std::vector<uint32_t> m_sourceIds;
    std::vector<uint32_t> m_destinationIds;
};

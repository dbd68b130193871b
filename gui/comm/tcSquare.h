#pragma once

#include "common/core/AnnounceMessages.h"
#include "common/core/AudioMessages.h"
#include "common/core/DeviceMessages.h"
#include "common/core/LioMessages.h"
#include "common/core/SettingsMessages.h"
#include "common/core/tcTrellInfo.h"
#include "gui/comm/tcSqGainTable.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QtEndian>

#include <array>
#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class tcBackupCpuLookup;
struct tcHubPrefs;
class tcQTcpClient;
class tcTrellFtp;

// Watchdog intervals in milliseconds; the defaults are the program's, tests pass short ones.
struct tcSquareTimers
{
    int pingMs = 60000;
    int orphanMs = 120000;
};

// The gain level and balance of one signal, as messages 35 and 36 report them.
struct tcSqLevel
{
    uint32_t id = 0;
    int16_t level = 0;
    int16_t balance = 0;
};

// One utility mixer engine of a unit. Every entry carries its own channel (and bus) numbers from
// construction on, so the mixer pages can address entries by place; channels and buses index the
// arrays directly.
struct tcSqMixerEngine
{
    static constexpr size_t kChannels = 8;
    static constexpr size_t kBuses = 2;
    static constexpr size_t kOutputs = 2;

    struct tcInput
    {
        uint16_t channel = 0;
        bool on = false;
    };
    struct tcBus
    {
        uint16_t channel = 0;
        uint8_t bus = 0;
        int16_t level = 0;   // element 96
        int16_t balance = 0; // element 100
        // Ramp codes: 0 off, 1 fast, 2 medium, 3 slow.
        uint8_t rampUp = 0;   // element 176
        uint8_t rampDown = 0; // element 177
    };
    struct tcDuck
    {
        uint16_t channel = 0;
        uint8_t bus = 0;
        bool duckOn = false; // element 200
    };
    struct tcOutput
    {
        uint16_t channel = 0;
        int16_t level = 0;
        bool on = false;
    };

    tcSqMixerEngine();

    // What a mixer without a name of its own is called, on screen and when it is sent: mixers
    // count from 1 there.
    static QString DefaultName(int mixer);
    // The stored name, or the default one while the unit reported none.
    QString ShownName(int mixer) const;

    bool enabled = false;
    std::array<tcInput, kChannels> inputs;
    std::array<std::array<tcBus, kChannels>, kBuses> buses;  // [bus][channel]
    std::array<std::array<tcDuck, kBuses>, kChannels> ducks; // [channel][bus]
    std::array<tcOutput, kOutputs> outputs;
    std::string name;
};

// Everything a unit reports about itself after its announcement, as the receive handlers store it.
// Plain data: the handlers write it and the pages read it through tcSquare::State. Start values are
// those of a unit that has sent nothing yet.
struct tcSquareState
{
    // From the announcement; see tcSquare's constructor.
    uint32_t ipAddress = 0;
    QString macText;
    QString surfaceAddressText; // "0.0.0.0": no surface configured

    // Message 1.
    std::string swVersionText;
    std::string hwVersionText; // shown as the FPGA version
    uint16_t ioBoardRev = 0;
    uint16_t ioPcbId = 0;
    uint8_t dspCount = 0;

    std::vector<tcOrqConn> orqConnections; // message 60
    std::vector<tcSurfaceInfo> surfaces;   // message 64

    // Every announcement, through tcSquare::SetGuiConnections. The count is the announced one; the
    // list holds only the addresses that arrived, so readers go by the list.
    uint8_t guiConnectionCount = 0;
    uint8_t element230Value = 0;
    std::vector<uint32_t> guiConnectionAddresses;

    std::map<uint8_t, std::list<tcIddK7Gui::tcPinEntry>> gpioPinConfig; // message 25, by card
    std::list<tcIddK7Gui::tcSurfPinEntry> surfaceButtonConfig;          // message 26

    std::array<tcSqMixerEngine, 2> mixerEngines;                  // messages 29, 30, 33, 34, 42
    std::vector<tcIddK7Gui::tcPhantomEntry> phantomPower;         // message 37
    std::vector<tcPeripheralInfo> peripherals;                    // messages 39 and 40
    std::array<tcIddK7Gui::tcVMixLioConfig, 2> mixerLogicControl; // message 41
    std::map<uint8_t, tcIddK7Gui::tcAES67Info> aes67Devices;      // messages 55 and 57
    std::map<std::string, tcIddK7Gui::tcRQXInfo> cards;           // messages 80 and 81, by location

    // Messages 82 and 83: role 1 primary, 2 secondary, 0 a unit with a single processor.
    uint8_t cpuRole = 0;
    uint32_t backupCpuAddress = 0;
    uint8_t backupCpuReady = 0;

    // Message 86: the unit as proxy server.
    uint16_t proxyServerPort = 0;
    std::vector<uint32_t> proxyClientAddresses;
    // Message 87: the unit's own proxy client and the server it uses.
    bool proxyClientConnected = false;
    uint32_t upstreamAddress = 0;
    uint16_t upstreamTrellId = 0;
    uint16_t upstreamPort = 0;

    std::vector<tcWireEntry> lioWires; // message 48; built from the announcement before 1.7.4
    // Messages 92 and 91, keyed by (card, circuit).
    std::map<std::pair<uint8_t, uint16_t>, std::string> srcWireInfo;
    std::map<std::pair<uint8_t, uint16_t>, std::string> dstWireInfo;

    // Message 9 replaces all four; addressText starts as the announced address.
    tcIddK7Gui::tcNetInfo netInfo;
    QString addressText;
    QString subnetText;
    QString gatewayText;

    tcIddK7Gui::tcAlarmStatus alarmFlags; // message 96

    // Every announcement, by the main window.
    std::vector<tcIddK7Gui::tcInfoEntry> infoEntries;
    uint32_t element360 = 0;
    uint32_t uptime = 0;     // also by the meter manager
    uint8_t ptpLockLost = 0; // 1 once an announcement reported the PTP lock lost

    uint16_t rxBuffering = 100;                        // message 97, milliseconds
    tcIddK7Gui::tcClipPlayerStatus clipPlayerStatus;   // message 59
    std::vector<std::string> processorInputNames;      // message 65
    std::vector<std::string> processorPresetNames;     // message 66
    tcIddK7Gui::tcStreamTransformInfo streamTransform; // message 88
    std::array<QString, 4> updatePaths;                // message 89; defaults by unit type
};

// One direction's AES67 visibility list of a unit, whole.
struct tcSqAes67List
{
    // The unit's stored list of that direction is replaced rather than merged into.
    bool replaceAll = false;
    std::vector<tcIddK7Gui::tcAES67VisEntry> entries;
};

// Gathers the chunks of one direction's AES67 visibility list until the closing chunk arrives. A
// chunk that comes without a preceding opening chunk is dropped.
class tcSqAes67Collector
{
public:
    // True when this chunk closed the list: it is moved into `finished` and the collector is idle
    // again.
    [[nodiscard]] bool Collect(bool begin, bool end, bool replaceAll,
                               const std::vector<tcIddK7Gui::tcAES67VisEntry>& entries,
                               tcSqAes67List& finished);

private:
    bool m_collecting = false;
    tcSqAes67List m_list;
};

// The proxy's Net Info record keeps its three addresses in network byte order, as a received
// message 9 is stored; a record handed to the senders is a changed copy of it, in the same order.
inline uint32_t NetInfoStoredAddress(uint32_t address)
{
    return qToBigEndian(address);
}
inline uint32_t NetInfoHostAddress(uint32_t stored)
{
    return qFromBigEndian(stored);
}
// For spies on the signals that carry such a copy.
Q_DECLARE_METATYPE(tcIddK7Gui::tcNetInfo)

// One Trell inside the program: what its announcement said, its TCP link (owned by the hub), its
// FTP client, the two watchdog timers and every piece of per-unit state the receive handlers
// store. It knows no hub, pages, database or widgets; the hub connects its signals when it
// creates it, and the handlers store what the unit reports for the whole system. GUI thread only.
class tcSquare : public QObject
{
    Q_OBJECT

public:
    // `backupCpuLookup` and `prefs`, when given, must outlive the proxy; without preferences the
    // defaults stand.
    explicit tcSquare(const tcIddK7Gui::tcTrellAnnounce& announce,
                      const tcSquareTimers& timers = {},
                      const tcBackupCpuLookup* backupCpuLookup = nullptr,
                      const tcHubPrefs* prefs = nullptr);
    // Leaves the link alone: the hub deletes it first.
    ~tcSquare() override;
    tcSquare(const tcSquare&) = delete;
    tcSquare& operator=(const tcSquare&) = delete;

    int TrellId() const { return m_trellId; }
    QString GetName() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }
    const tcTrellInfo& TrellInfo() const { return m_trellInfo; }
    // Takes the unit block of a later announcement.
    void SetTrellInfo(const tcTrellInfo& unitBlock) { m_trellInfo.Set(unitBlock); }
    // The announced address until message 9 replaces it.
    QString AddressText() const { return m_state.addressText; }
    // A Net Info record as it travels, addresses in host order, received or sent: it replaces the
    // stored record and the three address texts. The name stays: renames go through the hub.
    void StoreNetInfo(tcIddK7Gui::tcNetInfo record);

    tcSquareState& State() { return m_state; }
    const tcSquareState& State() const { return m_state; }
    // The unit's AES67 1 ms support setting, not 0 when on: its active translator count, which
    // message 88 reports and the support switch sets.
    uint16_t GetAes67OneMsSupport() const { return m_state.streamTransform.translatorsInUse; }

    // Not owned.
    tcQTcpClient* Client() const { return m_client; }
    void SetClient(tcQTcpClient* client) { m_client = client; }
    tcTrellFtp& Ftp() const { return *m_ftp; }

    // 0 closed, 1 connected, 2 connecting, 3 not connected yet or link destroyed.
    int ConnectionState() const { return m_connectionState; }
    // A change to 0 first closes the unit's FTP connection.
    void SetConnectionState(int state);

    // Restarts both watchdogs; until the first call neither runs.
    void ResetTimers();

    bool RouteMasterFlag() const { return m_routeMasterFlag; }
    void SetRouteMasterFlag(bool set) { m_routeMasterFlag = set; }
    bool ClockMasterFlag() const { return m_clockMasterFlag; }
    void SetClockMasterFlag(bool set) { m_clockMasterFlag = set; }
    bool SrcListReceived() const { return m_srcListReceived; }
    void SetSrcListReceived(bool received) { m_srcListReceived = received; }
    bool DstListReceived() const { return m_dstListReceived; }
    void SetDstListReceived(bool received) { m_dstListReceived = received; }

    tcSqGainTable& GainTable() { return m_gainTable; }
    const tcSqGainTable& GainTable() const { return m_gainTable; }
    // By signal id.
    QHash<uint32_t, tcSqLevel>& InputLevels() { return m_inputLevels; }
    const QHash<uint32_t, tcSqLevel>& InputLevels() const { return m_inputLevels; }
    QHash<uint32_t, tcSqLevel>& OutputLevels() { return m_outputLevels; }
    const QHash<uint32_t, tcSqLevel>& OutputLevels() const { return m_outputLevels; }

    // Backup processor of a dual-processor unit.
    bool HasBackupCpu() const;
    QString GetCpuRoleString() const;
    uint8_t GetBackupCpuState() const;
    QString GetBackupCpuStateString() const;
    uint32_t GetBackupCpuInfo() const;
    QString GetBackupCpuAddressText() const;
    // The MAC text the locator lists for the backup processor; empty when the unit has none or the
    // locator does not know it.
    QString GetCPUInactiveMacString() const;

    // The last wire with that card and circuit, or card 255, circuit 0xFFFF, name "N/A" and an
    // empty group.
    tcWireEntry GetLio(int card, int circuit) const;
    // Wires by group text, each group in list order.
    std::map<std::string, std::vector<tcWireEntry>> GetLioGroups() const;
    // The first group, in name order, that holds the wire; empty when none does.
    QString GetLioGroupName(int card, int circuit) const;

    // The first peripheral with that device number, or an empty record.
    tcPeripheralInfo GetPeripheralDevice(int deviceId) const;
    // Its name, or "Peripheral Device <n>" when it is missing or unnamed.
    QString GetPeripheralName(int device) const;
    void RemovePeripheral(int deviceId);
    // 0 for a unit without a latency class.
    int CountConnectedPeripherals() const;

    // 0 with the first surface of that id copied into `out`, -1 when there is none.
    [[nodiscard]] int GetSurface(int surfaceId, tcSurfaceInfo& out) const;
    QString GetSurfaceName(int surfaceId) const;

    // From every announcement: the count and element 230 as announced, and at most the first
    // `count` of the addresses that arrived.
    void SetGuiConnections(uint8_t count, uint8_t element230Value,
                           const std::vector<uint32_t>& addresses);

    // The texts of the unit status table. The first four are empty while the "ManualMasterPref"
    // preference is off; the clock master ones read the hub's clock information (message 11).
    QString GetRouteMasterPriorityText() const;
    QString GetClockMasterPriorityText(const tcIddK7Gui::tcClockInfo& clockInfo) const;
    int GetClockMasterSortValue(const tcIddK7Gui::tcClockInfo& clockInfo) const;
    QString GetSlaveModeText() const;
    QString GetIoPcbIdText() const;
    QString GetDspCountText() const;
    QString GetIoBoardRevText() const;
    QString GetProxyPortText() const;
    QString GetProxyLoadText() const;
    QString GetProxyIdText() const;

    // One chunk each of messages 94 (sources) and 95 (destinations); true when it closed the
    // list, which is then in `finished` for the caller to store.
    [[nodiscard]] bool
    CollectSrcAes67Visible(bool begin, bool end, bool replaceAll,
                           const std::vector<tcIddK7Gui::tcAES67VisEntry>& entries,
                           tcSqAes67List& finished);
    [[nodiscard]] bool
    CollectDstAes67Visible(bool begin, bool end, bool replaceAll,
                           const std::vector<tcIddK7Gui::tcAES67VisEntry>& entries,
                           tcSqAes67List& finished);

signals:
    void sig_write_to_log(int level, int trellId, QString text);
    void sig_trell_has_become_orphaned(int trellId);
    void ftpDataTransferProgress(qint64 done, qint64 total);
    // The FTP client's reason (tcTrellFtp::kErrorTransfer, kErrorTooLarge) comes along.
    void ftpCommandError(int command, int reason);
    void ftpCommandComplete(int command);

public slots:
    // The unit was silent for the ping interval: a connected link is closed, and the hub
    // reconnects it.
    void slot_ping_timeout();
    // The unit was silent for the orphan interval: the hub removes it.
    void slot_orphan_timeout();

private:
    void BuildSoftwareLioWires();
    void SetDefaultUpdatePaths();
    bool IsSwBelow_3_1() const;
    // The operator shows the route-master, clock-master and slave-mode texts.
    bool ManualMasterPref() const;

    tcTrellInfo m_trellInfo;
    int m_trellId = 0;
    int m_connectionState;
    tcQTcpClient* m_client = nullptr;
    bool m_routeMasterFlag = false;
    bool m_clockMasterFlag = false;
    QString m_name;
    bool m_srcListReceived = false;
    bool m_dstListReceived = false;
    QTimer m_pingTimer;
    QTimer m_orphanTimer;
    tcSqGainTable m_gainTable;
    QHash<uint32_t, tcSqLevel> m_inputLevels;
    QHash<uint32_t, tcSqLevel> m_outputLevels;
    std::unique_ptr<tcTrellFtp> m_ftp;
    const tcBackupCpuLookup* m_backupCpuLookup;
    const tcHubPrefs* m_prefs;
    tcSqAes67Collector m_srcAes67Visibility;
    tcSqAes67Collector m_dstAes67Visibility;
    tcSquareState m_state;
};

/*
 * Builds one unit's proxy from its announcement and answers questions about the state kept in it.
 * The constructor sets the address texts, start priorities, update paths and FTP client; later the
 * receive handlers change the state, and the getters work their texts and numbers out of it at
 * each call. Two single-shot timers watch for silence: ResetTimers starts both over, one closes
 * the link and the other reports the unit as orphaned. Chunked AES67 lists are gathered by one
 * collector per direction.
 */
#include "gui/comm/tcSquare.h"

#include "common/core/CardTypeNames.h"
#include "common/core/CircuitNames.h"
#include "common/core/TextHelpers.h"
#include "gui/comm/CommLogLevel.h"
#include "gui/comm/tcBackupCpuLookup.h"
#include "gui/comm/tcHubPrefs.h"
#include "gui/comm/tcQTcpClient.h"
#include "gui/comm/tcTrellFtp.h"

#include <QDebug>

#include <algorithm>
#include <utility>

namespace {

// Route- and clock-master priority until message 9 tells the unit's own.
constexpr uint8_t kStartMasterPriority = 80;
// A priority or default of 255 is not set.
constexpr uint8_t kPriorityNotSet = 255;
// These share a scale with the plain priorities that GetClockMasterSortValue returns; a unit still
// at the start priority of 80 lies below both.
constexpr int kPrimaryClockSortValue = 110;
constexpr int kSecondaryClockSortValue = 100;

constexpr uint32_t kTypeZipUpdate = 19;
constexpr uint32_t kTypeNoSlaveMode = 21;
constexpr uint32_t kFeature2SlaveMode = 1u << 0;
constexpr uint8_t kLioCard = 0;
constexpr int kFirstSoftLio = 256;
// The highest circuit a wire can have; 0xFFFF means none.
constexpr int kLastCircuit = 0xFFFE;

// "N/A" when neither is set, "<default> - Default" when the value is the default or not set,
// else the value.
QString PriorityText(uint8_t value, uint8_t defaultValue)
{
    // Must be tested first, or 255 with a default of 255 would read "255 - Default". With a
    // default of 80, a value of 80 or 255 gives "80 - Default" and 120 gives "120".
    if (value == kPriorityNotSet && defaultValue == kPriorityNotSet)
        return QStringLiteral("N/A");
    if (value == defaultValue || value == kPriorityNotSet)
        return QStringLiteral("%1 - Default").arg(defaultValue);
    return QString::number(value);
}

} // namespace

// The two nested arrays are indexed in opposite order: buses by bus and then channel, ducks by
// channel and then bus. Swapping the indexes of buses would run past its two rows as soon as the
// channel reaches 2.
tcSqMixerEngine::tcSqMixerEngine()
{
    for (uint16_t channel = 0; channel < kChannels; ++channel) {
        inputs[channel].channel = channel;
        for (uint8_t bus = 0; bus < kBuses; ++bus) {
            buses[bus][channel].channel = channel;
            buses[bus][channel].bus = bus;
            ducks[channel][bus].channel = channel;
            ducks[channel][bus].bus = bus;
        }
    }
    for (uint16_t channel = 0; channel < kOutputs; ++channel)
        outputs[channel].channel = channel;
}

QString tcSqMixerEngine::DefaultName(int mixer)
{
    // The index counts from 0, so mixer 0 is shown as "Utility Mixer 1".
    return QStringLiteral("Utility Mixer %1").arg(mixer + 1);
}

QString tcSqMixerEngine::ShownName(int mixer) const
{
    return name.empty() ? DefaultName(mixer) : QString::fromStdString(name);
}

// Three chunks marked begin, neither and end return false, false and true, and the third hands
// over the entries of all three in order of arrival. A chunk marked both begin and end is a whole
// list by itself. While the result is false, `finished` is left untouched.
bool tcSqAes67Collector::Collect(bool begin, bool end, bool replaceAll,
                                 const std::vector<tcIddK7Gui::tcAES67VisEntry>& entries,
                                 tcSqAes67List& finished)
{
    // An opening chunk starts over even in the middle of a list, discarding what was gathered.
    // Only its replaceAll counts; the flag of later chunks is ignored.
    if (begin) {
        m_list = tcSqAes67List();
        m_list.replaceAll = replaceAll;
        m_collecting = true;
    }
    if (!m_collecting)
        return false;
    m_list.entries.insert(m_list.entries.end(), entries.begin(), entries.end());
    if (!end)
        return false;
    finished = std::move(m_list);
    // A moved-from list has no guaranteed content, so it is reset explicitly.
    m_list = tcSqAes67List();
    m_collecting = false;
    return true;
}

tcSquare::tcSquare(const tcIddK7Gui::tcTrellAnnounce& announce, const tcSquareTimers& timers,
                   const tcBackupCpuLookup* backupCpuLookup, const tcHubPrefs* prefs)
    : m_trellId(announce.unitId), m_connectionState(tcQTcpClient::ShutDown),
      m_name(QString::fromStdString(announce.name)), m_ftp(std::make_unique<tcTrellFtp>()),
      m_backupCpuLookup(backupCpuLookup), m_prefs(prefs)
{
    m_trellInfo.Set(announce.info);
    m_state.ipAddress = announce.ipAddress;
    m_state.addressText = QString::fromStdString(Ipv4ToStr(announce.ipAddress));
    m_state.macText = QString::fromStdString(MacToStr(announce.mac.data()));
    m_state.surfaceAddressText = QString::fromStdString(Ipv4ToStr(announce.element60));

    for (QTimer* timer : {&m_pingTimer, &m_orphanTimer})
        timer->setSingleShot(true);
    m_pingTimer.setInterval(timers.pingMs);
    m_orphanTimer.setInterval(timers.orphanMs);
    connect(&m_pingTimer, &QTimer::timeout, this, &tcSquare::slot_ping_timeout);
    connect(&m_orphanTimer, &QTimer::timeout, this, &tcSquare::slot_orphan_timeout);

    m_state.netInfo.element198 = kStartMasterPriority;
    m_state.netInfo.element242 = kStartMasterPriority;

    // Reads the version and the LIO counts, so it has to follow the copying of the announced unit
    // block above.
    if (!m_trellInfo.IsVersionAtLeast(1, 7, 4))
        BuildSoftwareLioWires();

    m_ftp->setAccount(m_prefs != nullptr ? m_prefs->FtpAccount() : tcFtpAccount());
    m_ftp->setIpAddr(m_state.addressText);
    // The FTP client's signals are passed straight on as the proxy's own, so listeners need to
    // know only the proxy.
    connect(m_ftp.get(), &tcTrellFtp::ftpCommandComplete, this, &tcSquare::ftpCommandComplete);
    connect(m_ftp.get(), &tcTrellFtp::ftpDataTransferProgress, this,
            &tcSquare::ftpDataTransferProgress);
    connect(m_ftp.get(), &tcTrellFtp::ftpCommandError, this, &tcSquare::ftpCommandError);

    SetDefaultUpdatePaths();
}

// The timers stop as they are destroyed; the link belongs to the hub.
tcSquare::~tcSquare() = default;

// Units before 1.7.4 do not send their LIO wires: the list is made from the announced counts.
void tcSquare::BuildSoftwareLioWires()
{
    const auto add = [this](int circuit, const char* group) {
        tcWireEntry wire;
        wire.card = kLioCard;
        wire.circuit = static_cast<uint16_t>(circuit);
        // The name is formatted from the circuit number, which must therefore be set first.
        wire.name = FormatSoftLioName(&m_trellInfo, kLioCard, wire.circuit);
        wire.group = group;
        m_state.lioWires.push_back(wire);
    };
    for (int n = 0; n < m_trellInfo.element120; ++n)
        add(n, "Trell LIOs");
    // A count that would run past the last circuit number stops there rather than wrapping onto
    // the unit's own LIOs.
    const int lastSoftLio = std::min(kFirstSoftLio + m_trellInfo.softLioCount - 1, kLastCircuit);
    // A soft LIO count of 4 gives circuits 256 to 259. A count of 0 makes the last circuit 255, so
    // the loop does not run.
    for (int n = kFirstSoftLio; n <= lastSoftLio; ++n)
        add(n, "Soft LIOs");
}

// The choice depends on the unit type, so the constructor may call this only once the unit block
// is in place.
void tcSquare::SetDefaultUpdatePaths()
{
    if (m_trellInfo.unitType == kTypeZipUpdate)
        m_state.updatePaths = {QStringLiteral("/var/update"), QStringLiteral("update.zip"),
                               QStringLiteral("/var/update"), QStringLiteral("release.new")};
    else
        m_state.updatePaths = {QStringLiteral("%TARBALL%"), QStringLiteral("square_release1.tgz"),
                               QStringLiteral("%INIT%"), QStringLiteral("new_release")};
}

void tcSquare::StoreNetInfo(tcIddK7Gui::tcNetInfo record)
{
    const auto dotted = [](uint32_t address) { return QString::fromStdString(Ipv4ToStr(address)); };
    m_state.addressText = dotted(record.ipAddress);
    m_state.subnetText = dotted(record.subnetMask);
    m_state.gatewayText = dotted(record.gateway);
    for (uint32_t* address : {&record.ipAddress, &record.subnetMask, &record.gateway})
        *address = NetInfoStoredAddress(*address);
    m_state.netInfo = std::move(record);
}

void tcSquare::SetConnectionState(int state)
{
    // Compares with the old state, so it has to run before the assignment. A repeated report of a
    // closed link does not close FTP again.
    if (state != m_connectionState && state == tcQTcpClient::Closed)
        m_ftp->close();
    m_connectionState = state;
}

// Both intervals count from the latest call. With the defaults, a silent unit loses its link after
// 60 seconds and is reported as orphaned after 120, which leaves a minute for a reconnected link
// to be heard from.
void tcSquare::ResetTimers()
{
    // start() on a running timer starts it over.
    m_pingTimer.start();
    m_orphanTimer.start();
}

void tcSquare::slot_ping_timeout()
{
    if (m_client == nullptr)
        return;
    // A single-shot timer is already idle when it fires; the stop matters when this public slot is
    // called directly.
    m_pingTimer.stop();
    if (!m_client->IsConnected())
        return;
    // The log line follows only a real close: a missing client or a link that is not connected has
    // returned by now.
    m_client->Close();
    emit sig_write_to_log(kCommLogLevel, m_trellId, QStringLiteral("PING TIMEOUT"));
}

void tcSquare::slot_orphan_timeout()
{
    emit sig_write_to_log(kCommLogLevel, m_trellId, QStringLiteral("INACTIVE TIMEOUT"));
    qDebug("tcSquare::slot_orphan_timeout (Have not rx pingReply in quite a while) trid=%d",
           m_trellId);
    m_orphanTimer.stop();
    // Kept as the last statement, because the hub removes the unit in response and no member
    // should be touched afterwards.
    emit sig_trell_has_become_orphaned(m_trellId);
}

bool tcSquare::HasBackupCpu() const
{
    return m_state.cpuRole != 0;
}

QString tcSquare::GetCpuRoleString() const
{
    switch (m_state.cpuRole) {
    case 1:
        return QStringLiteral("Primary");
    case 2:
        return QStringLiteral("Secondary");
    default:
        return QString();
    }
}

// The role decides: while it is 0, the stored ready flag is hidden and 0 is reported. The address
// getter below works the same way.
uint8_t tcSquare::GetBackupCpuState() const
{
    return HasBackupCpu() ? m_state.backupCpuReady : 0;
}

QString tcSquare::GetBackupCpuStateString() const
{
    if (!HasBackupCpu())
        return QString();
    // Any stored value other than 1 counts as not ready.
    return m_state.backupCpuReady == 1 ? QStringLiteral("Ready") : QStringLiteral("Not Ready");
}

uint32_t tcSquare::GetBackupCpuInfo() const
{
    return HasBackupCpu() ? m_state.backupCpuAddress : 0;
}

// Formats the stored address whatever the role is, so a caller that cares asks HasBackupCpu first.
QString tcSquare::GetBackupCpuAddressText() const
{
    return QString::fromStdString(Ipv4ToStr(m_state.backupCpuAddress));
}

QString tcSquare::GetCPUInactiveMacString() const
{
    if (!HasBackupCpu())
        return QString();
    QString macText;
    // A missing lookup is handled like one that finds nothing; the null test must stay in front of
    // the call.
    if (m_backupCpuLookup == nullptr ||
        !m_backupCpuLookup->FindBackupCpuMac(m_state.backupCpuAddress, macText)) {
        qDebug("tcSquare::GetCPUInactiveMacString: can't find locator info for backup cpu");
        return QString();
    }
    return macText;
}

tcWireEntry tcSquare::GetLio(int card, int circuit) const
{
    const auto& wires = m_state.lioWires;
    // Searches from the back, so of two wires with the same card and circuit the one added later
    // wins.
    const auto found = std::find_if(wires.rbegin(), wires.rend(), [&](const tcWireEntry& wire) {
        return wire.card == card && wire.circuit == circuit;
    });
    if (found != wires.rend())
        return *found;
    // Only the name and group are set here; the card and circuit stay at the record's own
    // defaults, which mark it as no wire.
    tcWireEntry none;
    none.name = "N/A";
    none.group.clear();
    return none;
}

std::map<std::string, std::vector<tcWireEntry>> tcSquare::GetLioGroups() const
{
    std::map<std::string, std::vector<tcWireEntry>> groups;
    for (const tcWireEntry& wire : m_state.lioWires)
        groups[wire.group].push_back(wire);
    return groups;
}

QString tcSquare::GetLioGroupName(int card, int circuit) const
{
    // The map is ordered by group text, so "Soft LIOs" is searched before "Trell LIOs". For a wire
    // listed in two groups this order decides, not the list position that GetLio goes by.
    for (const auto& [group, wires] : GetLioGroups()) {
        const bool holds = std::any_of(wires.begin(), wires.end(), [&](const tcWireEntry& wire) {
            return wire.card == card && wire.circuit == circuit;
        });
        if (holds)
            return QString::fromStdString(group);
    }
    return {};
}

tcPeripheralInfo tcSquare::GetPeripheralDevice(int deviceId) const
{
    const auto& devices = m_state.peripherals;
    const auto found = std::find_if(devices.begin(), devices.end(), [&](const auto& device) {
        return device.deviceNumber == deviceId;
    });
    return found != devices.end() ? *found : tcPeripheralInfo();
}

QString tcSquare::GetPeripheralName(int device) const
{
    // A missing device comes back as an empty record, so the one test for an empty name covers
    // both missing and unnamed devices.
    const std::string name = GetPeripheralDevice(device).name;
    if (!name.empty())
        return QString::fromStdString(name);
    return QStringLiteral("Peripheral Device %1").arg(device);
}

// Removes the first match only; an unknown number changes nothing.
void tcSquare::RemovePeripheral(int deviceId)
{
    auto& devices = m_state.peripherals;
    const auto found = std::find_if(devices.begin(), devices.end(), [&](const auto& device) {
        return device.deviceNumber == deviceId;
    });
    if (found != devices.end())
        devices.erase(found);
}

int tcSquare::CountConnectedPeripherals() const
{
    if (m_trellInfo.GetLatencyClass() == 0)
        return 0;
    return static_cast<int>(std::count_if(m_state.peripherals.begin(), m_state.peripherals.end(),
                                          [](const auto& device) { return device.connected; }));
}

int tcSquare::GetSurface(int surfaceId, tcSurfaceInfo& out) const
{
    const auto& surfaces = m_state.surfaces;
    const auto found = std::find_if(surfaces.begin(), surfaces.end(), [&](const auto& surface) {
        // Comparing as signed 64-bit values keeps a negative argument from matching a large id:
        // converted to unsigned 32 bits, -1 would equal 4294967295.
        return static_cast<int64_t>(surface.surfaceId) == surfaceId;
    });
    if (found == surfaces.end())
        return -1;
    // Reached only on a match, so `out` keeps its old content when -1 is returned.
    out = *found;
    return 0;
}

QString tcSquare::GetSurfaceName(int surfaceId) const
{
    tcSurfaceInfo surface;
    if (GetSurface(surfaceId, surface) != 0)
        return QString();
    return QString::fromStdString(surface.name);
}

void tcSquare::SetGuiConnections(uint8_t count, uint8_t element230Value,
                                 const std::vector<uint32_t>& addresses)
{
    m_state.guiConnectionCount = count;
    m_state.element230Value = element230Value;
    // The smallest of the three limits wins, so the copy cannot run past the end of the addresses.
    // A count of 5 with 3 addresses keeps 3, and a count of 2 with 3 addresses keeps 2; the count
    // stored above stays as announced.
    const size_t kept =
        std::min({size_t{count}, addresses.size(), tcIddK7Gui::tcTrellAnnounce::kMaxElement231});
    m_state.guiConnectionAddresses.assign(addresses.begin(), addresses.begin() + kept);
}

bool tcSquare::IsSwBelow_3_1() const
{
    return !m_trellInfo.IsVersionAtLeast(3, 1, 0);
}

bool tcSquare::ManualMasterPref() const
{
    return m_prefs != nullptr && m_prefs->ManualMaster();
}

QString tcSquare::GetRouteMasterPriorityText() const
{
    if (!ManualMasterPref())
        return QString();
    return PriorityText(m_state.netInfo.element198, m_state.netInfo.element199);
}

QString tcSquare::GetClockMasterPriorityText(const tcIddK7Gui::tcClockInfo& clockInfo) const
{
    if (!ManualMasterPref())
        return QString();
    // The hub's clock information is asked before the version, so a unit below 3.1 is still shown
    // as primary or secondary. A unit named as both reads as primary.
    if (clockInfo.element86 == m_trellId)
        return QStringLiteral("Primary");
    if (clockInfo.element87 == m_trellId)
        return QStringLiteral("Secondary");
    if (IsSwBelow_3_1())
        return QStringLiteral("N/A");
    return PriorityText(m_state.netInfo.element242, m_state.netInfo.element243);
}

// Returns -1 in just those cases where GetClockMasterPriorityText gives an empty text or "N/A", so
// the two have to be changed together.
int tcSquare::GetClockMasterSortValue(const tcIddK7Gui::tcClockInfo& clockInfo) const
{
    if (!ManualMasterPref())
        return -1;
    if (clockInfo.element86 == m_trellId)
        return kPrimaryClockSortValue;
    if (clockInfo.element87 == m_trellId)
        return kSecondaryClockSortValue;
    const uint8_t value = m_state.netInfo.element242;
    if (IsSwBelow_3_1() || (value == kPriorityNotSet && value == m_state.netInfo.element243))
        return -1;
    return value;
}

QString tcSquare::GetSlaveModeText() const
{
    if (!ManualMasterPref())
        return QString();
    // One failed condition is enough for "N/A": software below 3.1, the feature bit not set, or
    // unit type 21.
    if (IsSwBelow_3_1() || (m_trellInfo.featureFlags2 & kFeature2SlaveMode) == 0 ||
        m_trellInfo.unitType == kTypeNoSlaveMode)
        return QStringLiteral("N/A");
    return m_state.netInfo.element245 == 1 ? QStringLiteral("On") : QStringLiteral("Off");
}

QString tcSquare::GetIoPcbIdText() const
{
    if (!m_trellInfo.HasFlag28())
        return QString();
    const uint16_t id = m_state.ioPcbId;
    // The number is hexadecimal and gets its prefix only from 10 on, where it starts to differ
    // from decimal: 9 stays "9" and 16 becomes "0x10". Passing all three texts in one arg call
    // keeps a percent sign in the card name from being taken as a placeholder.
    return QStringLiteral("%1%2 - %3")
        .arg(id >= 10 ? QStringLiteral("0x") : QString(), QString::number(id, 16),
             QString::fromLatin1(GetCardTypeName(id)));
}

QString tcSquare::GetDspCountText() const
{
    if (!m_trellInfo.HasFlag28())
        return QString();
    return QString::number(m_state.dspCount);
}

// Hexadecimal without a prefix, so a revision of 26 reads "1a".
QString tcSquare::GetIoBoardRevText() const
{
    if (!m_trellInfo.HasFlag28())
        return QString();
    return QString::number(m_state.ioBoardRev, 16);
}

QString tcSquare::GetProxyPortText() const
{
    if (m_state.proxyServerPort == 0)
        return QString();
    return QString::number(m_state.proxyServerPort);
}

// Port 0 means the unit is no proxy server and gives an empty text; a server without clients shows
// "0".
QString tcSquare::GetProxyLoadText() const
{
    if (m_state.proxyServerPort == 0)
        return QString();
    return QString::number(m_state.proxyClientAddresses.size());
}

QString tcSquare::GetProxyIdText() const
{
    if ((m_trellInfo.featureFlags2 & tcTrellInfo::kFeature2Bit12) == 0)
        return QString();
    return QString::number(m_state.upstreamTrellId);
}

// Sources and destinations have a collector each, so chunks of the two lists may arrive
// interleaved without mixing.
bool tcSquare::CollectSrcAes67Visible(bool begin, bool end, bool replaceAll,
                                      const std::vector<tcIddK7Gui::tcAES67VisEntry>& entries,
                                      tcSqAes67List& finished)
{
    return m_srcAes67Visibility.Collect(begin, end, replaceAll, entries, finished);
}

bool tcSquare::CollectDstAes67Visible(bool begin, bool end, bool replaceAll,
                                      const std::vector<tcIddK7Gui::tcAES67VisEntry>& entries,
                                      tcSqAes67List& finished)
{
    return m_dstAes67Visibility.Collect(begin, end, replaceAll, entries, finished);
}

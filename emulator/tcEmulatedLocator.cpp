#include "emulator/tcEmulatedLocator.h"

#include "common/core/SettingsMessages.h"
#include "emulator/LoopbackCard.h"
#include "emulator/tcEmulatedTrell.h"

#include <QMutexLocker>

#include <string>
#include <utility>

using namespace IddTlnxLocator;

namespace {

// What every emulated unit says it is. The program's Trell operations go only to units whose
// component names "Play".
constexpr const char* kVendor = "Quillfaire";
constexpr const char* kCategory = "TLNX Trell";
constexpr const char* kProduct = "Trell";
constexpr const char* kComponent = "Play";

// The details the unit lists: its id, whether a program holds its link (the system tree lists a
// unit of ours without one as detached), the identify switch, the factory-reset command (writable
// so that the Locator page can send it) and the one signal template it offers.
constexpr const char* kDetailTrellId = "TrellID";
constexpr const char* kDetailAnnounceState = "AnncState";
constexpr const char* kDetailIdentify = "Identify";
constexpr const char* kDetailFactory = "factory";
constexpr const char* kDetailNumTemplates = "NumTemplates";
constexpr const char* kDetailTemplate = "template_1";
constexpr const char* kTemplateName = "Default";

constexpr uint32_t kWritableIps = 1u << kIpAddr | 1u << kIpNetmask | 1u << kIpGateway;
constexpr uint32_t kWritableStrings = 1u << kStrHostData | 1u << kStrName | 1u << kStrLocation;

// ":<identity CRC>:f:" begins a factory reset of the record's unit, whatever settings follow it;
// a value quoting another identity, or the surface's ":...:s:", is not one.
bool IsFactoryReset(const tcString& value, const tcDevInfo& record)
{
    const std::string command = value.c_str();
    const std::string expected = ":" + std::to_string(record.IdentityCrc()) + ":f:";
    return command.compare(0, expected.size(), expected) == 0;
}

} // namespace

tcEmulatedLocator::tcEmulatedLocator(tfUnits units, int rebootDownMs)
    : m_units(std::move(units)), m_rebootDownMs(rebootDownMs)
{
    connect(&m_listener, &QUdpSocket::readyRead, this, [this] { ReadAll(m_listener); });
}

tcEmulatedLocator::~tcEmulatedLocator()
{
    for (tcEmulatedTrell* unit : m_units())
        unit->SetLinkWatcher({});
}

void tcEmulatedLocator::Watch(tcEmulatedTrell& unit)
{
    m_told[unit.Content().Config().unitId] = Record(unit).GetCrc();
    unit.SetLinkWatcher([this, &unit] {
        const tcDevInfo now = Record(unit);
        const uint32_t told = m_told[unit.Content().Config().unitId];
        if (LocatorUnitRules::Changed(told, now))
            Report(unit, now, told);
    });
}

// The wildcard address, shared: the program, in the same namespace, binds the locator port too.
bool tcEmulatedLocator::Start()
{
    return m_listener.bind(QHostAddress::AnyIPv4, kLocatorPort,
                           QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint);
}

bool tcEmulatedLocator::IsIdentifying(int id) const
{
    QMutexLocker lock(&m_mutex);
    const auto found = m_values.find(id);
    return found != m_values.end() && found->second.identifying;
}

tcEmulatedLocator::tcLocatorValues tcEmulatedLocator::Values(const tcEmulatedTrell& unit) const
{
    QMutexLocker lock(&m_mutex);
    const auto found = m_values.find(unit.Content().Config().unitId);
    return found != m_values.end() ? found->second : tcLocatorValues();
}

tcDevInfo tcEmulatedLocator::Record(const tcEmulatedTrell& unit) const
{
    const tcEmulatedTrellContent& content = unit.Content();
    const tcIddK7Gui::tcNetInfo net = unit.NetSettings().NetInfo();
    const tcLocatorValues values = Values(unit);
    tcDevInfo record;
    // The masks leave the record's CRC alone; the writers after them bring it up to date.
    record.SetIpWritableMask(kWritableIps);
    record.SetStringWritableMask(kWritableStrings);
    record.SetMac(content.Announcement().mac.data());
    record.SetIpAddr(net.ipAddress);
    record.SetNetmask(net.subnetMask);
    record.SetGateway(net.gateway);
    record.SetHostData(values.hostData);
    record.SetName(net.name);
    record.SetLocation(values.location);
    record.SetCategory(kCategory);
    record.SetVendor(kVendor);
    record.SetProduct(kProduct);
    record.SetComponent(kComponent);
    record.SetSw(content.SwVersion());
    record.SetHw(tcEmulatedTrellContent::kHwVersion);
    record.SetReboot(1);
    record.AddDetail(kDetailTrellId, std::to_string(content.Config().unitId));
    record.AddDetail(kDetailAnnounceState, unit.IsConnected() ? "Connected" : "Not Connected");
    record.AddWritableDetail(kDetailIdentify, values.identifying ? "1" : "0");
    record.AddWritableDetail(kDetailFactory, "");
    record.AddDetail(kDetailNumTemplates, "1");
    record.AddDetail(kDetailTemplate, kTemplateName);
    return record;
}

void tcEmulatedLocator::OnPing(const tcPingMsg& ping, uint32_t sender)
{
    for (const tcEmulatedTrell* unit : m_units()) {
        const tcDevInfo record = Record(*unit);
        if (!LocatorUnitRules::Asks(ping, record))
            continue;
        m_told[unit->Content().Config().unitId] = record.GetCrc();
        Send(*unit, record, 0, QHostAddress(sender), ping.replyPort);
    }
}

void tcEmulatedLocator::OnSet(const tcSetMsg& set)
{
    for (tcEmulatedTrell* unit : m_units()) {
        const tcDevInfo before = Record(*unit);
        if (!LocatorUnitRules::IsFor(set, before))
            continue;
        const bool reboot = Apply(*unit, set.record, before);
        const tcDevInfo after = Record(*unit);
        if (LocatorUnitRules::Changed(set.oldCrc, after))
            Report(*unit, after, set.oldCrc);
        if (reboot)
            unit->Reboot(m_rebootDownMs);
    }
}

bool tcEmulatedLocator::Apply(tcEmulatedTrell& unit, const tcDevInfo& change,
                              const tcDevInfo& before)
{
    bool reboot = change.HasReboot() && change.GetReboot() != 0 && before.GetReboot() != 0;
    // First, so that the settings an initialization sends with the reset are what the unit
    // starts with afterwards.
    if (IsFactoryReset(change.GetDetail(kDetailFactory), before)) {
        FactoryReset(unit);
        reboot = true;
    }
    tcIddK7Gui::tcNetInfo net = unit.NetSettings().NetInfo();
    uint32_t* const addresses[kIpCount] = {&net.ipAddress, &net.subnetMask, &net.gateway};
    for (int i = 0; i < kIpCount; ++i) {
        if (change.IsIpSet(i) && before.IsIpWritable(i))
            *addresses[i] = change.GetIp(i);
    }
    if (change.IsStringSet(kStrName) && before.IsStringWritable(kStrName))
        net.name = change.GetName().c_str();
    unit.SetNetInfo(net);

    tcLocatorValues values = Values(unit);
    if (change.IsStringSet(kStrHostData) && before.IsStringWritable(kStrHostData))
        values.hostData = change.GetHostData().c_str();
    if (change.IsStringSet(kStrLocation) && before.IsStringWritable(kStrLocation))
        values.location = change.GetLocation().c_str();
    const std::string identify = change.GetDetail(kDetailIdentify).c_str();
    if (identify == "1")
        values.identifying = true;
    else if (identify == "-1")
        values.identifying = false;
    QMutexLocker lock(&m_mutex);
    m_values[unit.Content().Config().unitId] = values;
    return reboot;
}

void tcEmulatedLocator::FactoryReset(tcEmulatedTrell& unit)
{
    unit.FactoryReset();
    QMutexLocker lock(&m_mutex);
    m_values.erase(unit.Content().Config().unitId);
}

void tcEmulatedLocator::Report(const tcEmulatedTrell& unit, const tcDevInfo& record,
                               uint32_t oldCrc)
{
    m_told[unit.Content().Config().unitId] = record.GetCrc();
    Send(unit, record, oldCrc, QHostAddress(QHostAddress::Broadcast), kLocatorPort);
}

// From the unit's own address, so that the program lists the unit there (see BindUnitSender). A
// broadcast sent on lo reaches the program, whose locator sockets bind the wildcard address (tcUdp)
// as on any card; a socket bound to 127.0.0.1 itself would hear no broadcast at all.
void tcEmulatedLocator::Send(const tcEmulatedTrell& unit, const tcDevInfo& record, uint32_t oldCrc,
                             const QHostAddress& to, uint16_t port)
{
    QUdpSocket socket;
    if (!BindUnitSender(socket, record.GetIp(kIpAddr))) {
        qWarning("emulated unit %u: no socket to answer the locator from",
                 unit.Content().Config().unitId);
        return;
    }
    if (!LocatorUnitRules::SendRecord(socket, record, oldCrc, to, port))
        qWarning("emulated unit %u: its locator record did not go out",
                 unit.Content().Config().unitId);
}

/*
 * Runs emulated units, a locator and a route master on one worker thread and lets callers on other
 * threads steer them. Sends and link changes go through OnThread, which runs a lambda on that
 * thread and waits for it, while signal lists, files and received frames are asked of the unit
 * directly. Unit finds an id in m_units under m_unitsMutex and ends the program for an unknown
 * one, so a unit must be added before it is named. Announcements, meters and log lines leave as
 * multicast datagrams through the loopback card, other frames on the unit's link.
 */
#include "emulator/tcUnitEmulator.h"

#include "common/core/LogDatagram.h"
#include "common/core/MessageCatalogue.h"
#include "common/core/SettingsMessages.h"
#include "emulator/LoopbackCard.h"
#include "emulator/MeterDatagrams.h"

#include <QDateTime>
#include <QHostAddress>
#include <QMutexLocker>
#include <QNetworkInterface>
#include <QUdpSocket>

#include <utility>

namespace {

const QHostAddress kAnnounceGroup(QStringLiteral("238.38.38.38"));
constexpr quint16 kAnnouncePort = 52000;
const QHostAddress kMeterGroup(QStringLiteral("238.38.38.39"));
constexpr quint16 kMeterPort = 52002;
constexpr uint32_t kLocalHost = 0x7F000001;

// Sends from `source`, the sending unit's address (see BindUnitSender).
bool Multicast(uint32_t source, const std::vector<uint8_t>& datagram,
               const QHostAddress& group = kAnnounceGroup, uint16_t port = kAnnouncePort)
{
    QUdpSocket socket;
    if (!BindUnitSender(socket, source))
        return false;
    // Both options matter for a receiver on this machine: the group is sent out on the loopback
    // card, and multicast loopback hands the datagram back to local listeners.
    socket.setMulticastInterface(LoopbackCard());
    socket.setSocketOption(QAbstractSocket::MulticastLoopbackOption, 1);
    // writeDatagram gives -1 on failure, so only a datagram written whole counts as sent.
    const qint64 size = static_cast<qint64>(datagram.size());
    return socket.writeDatagram(reinterpret_cast<const char*>(datagram.data()), size, group,
                                port) == size;
}

} // namespace

// m_context does nothing but live on m_thread: it is the object OnThread aims its calls at, so it
// has to be moved there before the first of them.
tcUnitEmulator::tcUnitEmulator() : m_context(std::make_unique<QObject>())
{
    m_thread.setObjectName(QStringLiteral("UnitEmulator"));
    m_context->moveToThread(&m_thread);
    m_thread.start();
}

tcUnitEmulator::~tcUnitEmulator()
{
    // The units live on m_thread, so they are destroyed there while its event loop still runs. The
    // locator goes first because it holds a function that lists the units and has been told to
    // watch them.
    OnThread([this] {
        m_locator.reset();
        QMutexLocker lock(&m_unitsMutex);
        m_units.clear();
        m_routeMaster.reset();
    });
    m_thread.quit();
    m_thread.wait();
}

// Blocks until `work` has run on m_thread, which is why callers may capture locals by reference
// and read their results right after. Calling it from m_thread itself would wait for ever; the
// assertion catches that in debug builds.
template <class Work>
void tcUnitEmulator::OnThread(Work&& work) const
{
    Q_ASSERT(QThread::currentThread() != &m_thread);
    if (!QMetaObject::invokeMethod(m_context.get(), std::forward<Work>(work),
                                   Qt::BlockingQueuedConnection))
        qFatal("unit emulator: its thread cannot be reached");
}

// The reference outlives the lock: units are held by pointer and stay in m_units until the
// destructor clears it, so adding others does not move them.
tcEmulatedTrell& tcUnitEmulator::Unit(int id) const
{
    QMutexLocker lock(&m_unitsMutex);
    const auto found = m_units.find(id);
    if (found == m_units.end())
        qFatal("unit emulator: no unit %d", id);
    return *found->second;
}

bool tcUnitEmulator::AddUnit(const tcEmulatedTrellConfig& config)
{
    // Held to the end, so two calls with the same id cannot both pass the check. The caller
    // therefore waits for m_thread with the lock taken, and nothing run by the lambda below may
    // take it, as Unit does.
    QMutexLocker lock(&m_unitsMutex);
    if (m_units.count(config.unitId) != 0)
        return false;
    auto unit = std::make_unique<tcEmulatedTrell>(config);
    unit->moveToThread(&m_thread);
    bool started = false;
    OnThread([&] {
        started = unit->Start();
        // A unit that failed to start already belongs to m_thread, so it is destroyed there and
        // its id stays free for another try.
        if (!started)
            unit.reset();
        else if (m_locator)
            m_locator->Watch(*unit);
    });
    if (started)
        m_units.emplace(config.unitId, std::move(unit));
    return started;
}

bool tcUnitEmulator::StartLocator(int rebootDownMs)
{
    bool started = false;
    OnThread([&] {
        // The locator keeps this function rather than a fixed list, so units added later are found
        // too. It takes m_unitsMutex at each call and returns after releasing it.
        auto units = [this] {
            QMutexLocker lock(&m_unitsMutex);
            std::vector<tcEmulatedTrell*> all;
            for (const auto& unit : m_units)
                all.push_back(unit.second.get());
            return all;
        };
        // On a repeated call the assignment destroys the previous locator before the new one
        // starts, so the two never run side by side.
        m_locator = std::make_unique<tcEmulatedLocator>(units, rebootDownMs);
        started = m_locator->Start();
        if (!started) {
            // Dropped on failure, so that a non-null m_locator means a started one to the methods
            // that test it.
            m_locator.reset();
            return;
        }
        for (tcEmulatedTrell* unit : units())
            m_locator->Watch(*unit);
    });
    return started;
}

bool tcUnitEmulator::IsIdentifying(int id) const
{
    // Called only for its check: an unknown id ends the program instead of reading as "not
    // identifying".
    Unit(id);
    return m_locator && m_locator->IsIdentifying(id);
}

IddTlnxLocator::tcDevInfo tcUnitEmulator::LocatorRecord(int id) const
{
    const tcEmulatedTrell& unit = Unit(id);
    if (!m_locator)
        qFatal("unit emulator: the locator was not started");
    IddTlnxLocator::tcDevInfo record;
    OnThread([&] { record = m_locator->Record(unit); });
    return record;
}

bool tcUnitEmulator::StartRouteMaster(uint16_t systemId)
{
    bool started = false;
    OnThread([&] {
        m_routeMaster = std::make_unique<tcEmulatedRouteMaster>(systemId);
        started = m_routeMaster->Start();
    });
    return started;
}

// StartRouteMaster must have been called before, since the route master is used directly here;
// RouteRequests and SendDstStatus give an empty list or false without one.
void tcUnitEmulator::FailNextConnect(const std::string& errorText)
{
    OnThread([&] { m_routeMaster->FailNextConnect(errorText); });
}

std::vector<tcRouteRequest> tcUnitEmulator::RouteRequests() const
{
    std::vector<tcRouteRequest> requests;
    OnThread([&] {
        if (m_routeMaster)
            requests = m_routeMaster->Requests();
    });
    return requests;
}

bool tcUnitEmulator::SendDstStatus(uint32_t dstId, uint32_t srcId, bool locked)
{
    bool sent = false;
    OnThread([&] { sent = m_routeMaster && m_routeMaster->SendStatus(dstId, srcId, locked); });
    return sent;
}

bool tcUnitEmulator::ServeSalvos(int id)
{
    bool serving = false;
    OnThread([&] {
        // Tells only whether there is a route master now. The handler is installed either way and
        // declines frames by returning false until one exists.
        serving = m_routeMaster != nullptr;
        // The master of the moment is asked at each frame: a restarted one takes over.
        Unit(id).SetFrameHandler([this](uint16_t msgId, const std::vector<uint8_t>& body,
                                        std::vector<tcEmulatedFrame>& replies) {
            return m_routeMaster && m_routeMaster->OnSalvoFrame(msgId, body, replies);
        });
    });
    return serving;
}

// Content does not change after construction, so this and the other readers of it need no trip
// through OnThread.
uint16_t tcUnitEmulator::Port(int id) const
{
    return Unit(id).Content().Port();
}

tcIddK7Gui::tcTrellAnnounce tcUnitEmulator::Announcement(int id) const
{
    return Unit(id).Content().Announcement();
}

std::vector<uint8_t> tcUnitEmulator::AnnounceDatagram(int id) const
{
    return Unit(id).Content().AnnounceDatagram();
}

bool tcUnitEmulator::Announce(int id)
{
    const std::vector<uint8_t> datagram = AnnounceDatagram(id);
    const uint32_t source = Unit(id).Content().Config().address;
    bool sent = false;
    OnThread([&] { sent = Multicast(source, datagram); });
    return sent;
}

// The record need not describe an added unit. It is sent from its own ipAddress, so the result is
// false when that address cannot be bound.
bool tcUnitEmulator::SendAnnouncement(const tcIddK7Gui::tcTrellAnnounce& record, uint16_t systemId)
{
    std::vector<uint8_t> body;
    record.Encode(body);
    const std::vector<uint8_t> datagram =
        BuildAnnounce(tcAnnounceHeader::For(kAnnTrellAnnounce, systemId, 0, kAnnWord8Unit), body);
    bool sent = false;
    OnThread([&] { sent = Multicast(record.ipAddress, datagram); });
    return sent;
}

bool tcUnitEmulator::SendPingCall(const tcIddK7Gui::tcPingCall& call, uint16_t systemId)
{
    std::vector<uint8_t> body;
    call.Encode(body);
    // Unlike the unit announcement and the delete, the last header value here is the id of the
    // unit being called.
    const std::vector<uint8_t> datagram =
        BuildAnnounce(tcAnnounceHeader::For(kAnnPingCall, systemId, 0, call.unitId), body);
    bool sent = false;
    OnThread([&] { sent = Multicast(kLocalHost, datagram); });
    return sent;
}

bool tcUnitEmulator::SendTrellDelete(uint16_t unitId, uint16_t systemId)
{
    tcIddK7Gui::tcTrellDelete record;
    record.unitId = unitId;
    std::vector<uint8_t> body;
    record.Encode(body);
    const std::vector<uint8_t> datagram =
        BuildAnnounce(tcAnnounceHeader::For(kAnnTrellDelete, systemId, 0, kAnnWord8Unit), body);
    bool sent = false;
    OnThread([&] { sent = Multicast(kLocalHost, datagram); });
    return sent;
}

bool tcUnitEmulator::AnnounceAlarms(int id, const std::vector<tcIddK7Gui::tcInfoEntry>& alarms,
                                    uint32_t counter)
{
    // Works on a copy, so the unit's own announcement stays as configured and a later Announce
    // sends it without these alarms.
    tcIddK7Gui::tcTrellAnnounce record = Announcement(id);
    record.infoEntries = alarms;
    record.element360 = counter;
    return SendAnnouncement(record, Unit(id).Content().Config().systemId);
}

// `records` must already be encoded; they are appended unchanged behind the head that names the
// unit and system.
bool tcUnitEmulator::SendMeters(int id, uint16_t systemId, const std::vector<uint8_t>& records)
{
    std::vector<uint8_t> datagram = MeterHead(uint16_t(id), systemId);
    datagram.insert(datagram.end(), records.begin(), records.end());
    const uint32_t source = Unit(id).Content().Config().address;
    bool sent = false;
    OnThread([&] { sent = Multicast(source, datagram, kMeterGroup, kMeterPort); });
    return sent;
}

bool tcUnitEmulator::SendLogLine(int id, const std::string& text)
{
    // The name is cut to 8 characters here and padded to 8 below, and the id gets leading zeros,
    // so the columns line up: unit 5 named "Unit 5" starts its line with 005 "Unit 5  ": and then
    // the time. The text is joined on after the formatting, so percent signs in it are left alone.
    const QString name = QString::fromStdString(Unit(id).Content().Name()).left(8);
    const QByteArray line =
        QStringLiteral("%1 \"%2\":%3: ")
            .arg(id, 3, 10, QLatin1Char('0'))
            .arg(name, -8)
            .arg(QDateTime::currentDateTime().toString(QStringLiteral("MM/dd/yyyy hh:mm:ss.zzz")))
            .toUtf8() +
        QByteArray::fromStdString(text);
    LogDatagram::tcHeader header;
    header.systemId = Unit(id).Content().Config().systemId;
    const std::vector<uint8_t> datagram = LogDatagram::Encode(header, line.constData());
    const uint32_t source = Unit(id).Content().Config().address;
    bool sent = false;
    OnThread([&] { sent = Multicast(source, datagram, kAnnounceGroup, LogDatagram::kSystemPort); });
    return sent;
}

std::vector<uint32_t> tcUnitEmulator::SourceIds(int id) const
{
    return Unit(id).Content().SourceIds();
}

std::vector<uint32_t> tcUnitEmulator::DestinationIds(int id) const
{
    return Unit(id).Content().DestinationIds();
}

void tcUnitEmulator::SetHeartbeatInterval(int id, int ms)
{
    std::vector<tcEmulatedTrell*> units;
    if (id == kAllUnits) {
        // The lock covers only the collecting of pointers and is released before OnThread, so
        // m_thread can take it while this call waits.
        QMutexLocker lock(&m_unitsMutex);
        for (const auto& entry : m_units)
            units.push_back(entry.second.get());
    } else {
        units.push_back(&Unit(id));
    }
    OnThread([&] {
        for (tcEmulatedTrell* unit : units)
            unit->SetHeartbeatInterval(ms);
    });
}

bool tcUnitEmulator::SetMode(int id, teEmulatedMode mode)
{
    // Looked up before the switch to m_thread, so m_unitsMutex is taken and released on the
    // caller's thread. The methods below that use OnThread do the same.
    tcEmulatedTrell& unit = Unit(id);
    bool done = false;
    OnThread([&] { done = unit.SetMode(mode); });
    return done;
}

void tcUnitEmulator::SetGarbage(int id, const std::vector<uint8_t>& bytes)
{
    tcEmulatedTrell& unit = Unit(id);
    OnThread([&] { unit.SetGarbage(bytes); });
}

void tcUnitEmulator::DropLink(int id)
{
    tcEmulatedTrell& unit = Unit(id);
    OnThread([&] { unit.DropLink(); });
}

bool tcUnitEmulator::Send(int id, uint16_t msgId, const std::vector<uint8_t>& body, uint16_t tag)
{
    tcEmulatedTrell& unit = Unit(id);
    bool sent = false;
    OnThread([&] { sent = unit.SendFrame(tcEmulatedFrame{msgId, tag, body}); });
    return sent;
}

// Returns a copy, read on the caller's thread rather than through OnThread, so the unit's lists
// must allow calls from outside m_thread. The same goes for the readers that follow.
std::vector<tcSrcSignal> tcUnitEmulator::Sources(int id) const
{
    return Unit(id).SignalLists().Sources();
}

std::vector<tcDstSignal> tcUnitEmulator::Destinations(int id) const
{
    return Unit(id).SignalLists().Destinations();
}

std::list<tcAssociatedConnections> tcUnitEmulator::AssocSets(int id) const
{
    return Unit(id).AssocTable().Sets();
}

tcIddK7Gui::tcNetInfo tcUnitEmulator::NetInfo(int id) const
{
    return Unit(id).NetSettings().NetInfo();
}

std::map<uint8_t, tcIddK7Gui::tcAES67Info> tcUnitEmulator::Aes67Devices(int id) const
{
    return Unit(id).Aes67Devices().Devices();
}

tcEmulatedSystemValues tcUnitEmulator::SystemSettings(int id) const
{
    return Unit(id).SystemSettings().Values();
}

std::vector<tcPeripheralInfo> tcUnitEmulator::Peripherals(int id) const
{
    return Unit(id).Peripherals().Devices();
}

std::vector<tcIddK7Gui::tcSilenceEntry> tcUnitEmulator::SilenceEntries(int id) const
{
    return Unit(id).SilenceDetect().Entries();
}

std::vector<uint8_t> tcUnitEmulator::SilenceMeters(int id, int64_t nowMs,
                                                   const std::vector<uint8_t>& levels)
{
    return Unit(id).SilenceDetect().StatusRecord(nowMs, levels);
}

tcIddK7Gui::tcClipPlayerStatus tcUnitEmulator::PlayerStatus(int id) const
{
    return Unit(id).ClipPlayer().Status();
}

std::vector<std::string> tcUnitEmulator::PlayerPlaylist(int id) const
{
    return Unit(id).ClipPlayer().Playlist();
}

uint16_t tcUnitEmulator::RxBuffering(int id) const
{
    return Unit(id).NetSettings().RxBuffering();
}

bool tcUnitEmulator::SendAssocConnList(int id)
{
    tcEmulatedTrell& unit = Unit(id);
    bool sent = false;
    // The frame is built and sent in one piece of work on m_thread, so no other event handled
    // there can come between reading the table and sending it.
    OnThread([&] { sent = unit.SendFrame(unit.AssocTable().ListFrame()); });
    return sent;
}

bool tcUnitEmulator::SendRaw(int id, const std::vector<uint8_t>& bytes)
{
    tcEmulatedTrell& unit = Unit(id);
    bool sent = false;
    OnThread([&] { sent = unit.SendRaw(bytes); });
    return sent;
}

bool tcUnitEmulator::SendConsoleString(int id, const std::string& text)
{
    tcIddK7Gui::tcConsoleString record;
    record.text = text;
    std::vector<uint8_t> body;
    // Anything but 0 from Encode means the record was not fully taken into the body; nothing is
    // sent then, rather than part of the text.
    if (record.Encode(body) != 0)
        return false;
    return Send(id, kMsgConsoleString, body);
}

void tcUnitEmulator::PutFile(int id, const std::string& folder, const std::string& name,
                             std::vector<uint8_t> bytes)
{
    Unit(id).Files().PutFile(folder, name, std::move(bytes));
}

bool tcUnitEmulator::File(int id, const std::string& folder, const std::string& name,
                          std::vector<uint8_t>& bytes) const
{
    return Unit(id).Files().File(folder, name, bytes);
}

void tcUnitEmulator::SetInstallStep(int id, int percent)
{
    Unit(id).Files().SetInstallStep(percent);
}

std::vector<tcEmulatedFrame> tcUnitEmulator::Received(int id) const
{
    return Unit(id).Received();
}

void tcUnitEmulator::ClearReceived(int id)
{
    Unit(id).ClearReceived();
}

// Waits on the caller's thread. Through OnThread it would hold up the thread the units run on.
// Mind the order: the unit takes the count before the timeout, this method the other way round.
bool tcUnitEmulator::WaitForMessage(int id, uint16_t msgId, int timeoutMs, int count) const
{
    return Unit(id).WaitForMessage(msgId, count, timeoutMs);
}

int tcUnitEmulator::ConnectionCount(int id) const
{
    return Unit(id).ConnectionCount();
}

bool tcUnitEmulator::IsConnected(int id) const
{
    return Unit(id).IsConnected();
}

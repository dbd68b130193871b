#include "gui/comm/tcCommAnnounce.h"

#include "common/core/ByteCodec.h"
#include "common/core/LogDatagram.h"
#include "common/core/TextHelpers.h"
#include "gui/appbase/tcNicChoice.h"

#include <QDebug>
#include <QMetaMethod>
#include <QMetaType>
#include <QMutexLocker>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

// System ids that address every system, beside kAnnAllSystems.
constexpr uint16_t kAnnAllSystemsToo = 0xFFFE;

// A new[] block of `length` bytes of `data` followed by `extra` zero bytes; never null, also when
// empty, so the receiver frees every block the same way.
uchar* HeapCopy(const uint8_t* data, size_t length, size_t extra)
{
    auto* copy = new uchar[length + extra]();
    if (length > 0)
        std::memcpy(copy, data, length);
    return copy;
}

template <class R>
std::vector<uint8_t> Encoded(const R& record)
{
    std::vector<uint8_t> body;
    record.Encode(body);
    return body;
}

} // namespace

void tcCommThrd::run()
{
    m_owner->RunReceiver();
}

tcCommAnnounce::tcCommAnnounce(uint16_t systemId, const tcCommTimings& timings)
    : m_systemId(systemId), m_timings(timings)
{
    qRegisterMetaType<uchar*>("uchar*");
}

tcCommAnnounce::~tcCommAnnounce()
{
    {
        std::lock_guard<std::mutex> lock(m_pauseMutex);
        m_closing = true;
    }
    m_pauseWake.notify_all();
    {
        QMutexLocker lock(&m_mutex);
        m_rx.Wake();
    }
    if (m_thread)
        m_thread->wait();
    QMutexLocker lock(&m_mutex);
    m_open = false;
    m_rx.Close();
}

void tcCommAnnounce::SetMeterSink(tfMeterSink sink)
{
    QMutexLocker lock(&m_mutex);
    m_meterSink = std::move(sink);
}

void tcCommAnnounce::Configure(const char* address, uint16_t port, teMode mode)
{
    QMutexLocker lock(&m_mutex);
    m_address = ParseIpv4(address);
    m_port = port;
    m_mode = mode;
    // The relay's port is the logger port setting, which the channel was given.
    if (mode == kModeLoopback && m_address == kLoopbackAddress)
        m_kind = teKind::LogRelay;
    else if (port == kAnnouncePort && m_address == kAnnounceGroup)
        m_kind = teKind::Announce;
    else if (port == kMeterPort && m_address == kMeterGroup)
        m_kind = teKind::Meter;
    else
        m_kind = teKind::Unprocessed;
}

void tcCommAnnounce::Init(const char* address, uint16_t port, teMode mode)
{
    Q_ASSERT(!m_thread);
    if (m_thread)
        return;
    Configure(address, port, mode);
    static const char* const names[] = {"LogRelayRx", "AnnounceRx", "MeterRx", "CommRx"};
    m_thread = std::make_unique<tcCommThrd>(this);
    m_thread->setObjectName(QLatin1String(names[static_cast<int>(m_kind)]));
    m_thread->start(QThread::HighestPriority);
}

// The receive thread must not ask the application, which belongs to the GUI thread, so the
// channel keeps its own copy of the card's address.
void tcCommAnnounce::FollowNetworkCard(const tcNicChoice& nic)
{
    const auto take = [this, &nic] {
        QMutexLocker lock(&m_mutex);
        m_cardAddress = nic.get_nic_address();
    };
    take();
    connect(&nic, &tcNicChoice::sig_nic_changed, this, take);
}

void tcCommAnnounce::Stop()
{
    QMutexLocker lock(&m_mutex);
    m_stopped = true;
    m_open = false;
}

bool tcCommAnnounce::IsOpen() const
{
    QMutexLocker lock(&m_mutex);
    return m_open;
}

void tcCommAnnounce::RunReceiver()
{
    while (!m_closing) {
        if (OpenSocket()) {
            ReceiveLoop();
            CloseSocket();
        }
        Pause();
    }
}

void tcCommAnnounce::Pause()
{
    std::unique_lock<std::mutex> lock(m_pauseMutex);
    m_pauseWake.wait_for(lock, std::chrono::milliseconds(m_timings.retryMs),
                         [this] { return m_closing.load(); });
}

bool tcCommAnnounce::OpenSocket()
{
    QMutexLocker lock(&m_mutex);
    m_open = false;
    tcMcastSocket* const socket = m_rx.Open();
    if (socket == nullptr) {
        qDebug("Announce socket error");
        return false;
    }
    // The logger and other programs of the host listen on the same ports.
    static_cast<void>(socket->SetReuseAddress(true));
    uint32_t card = 0;
    if (m_mode == kModeGroup) {
        // The socket layer sets both buffers at once; the system caps what it grants, and a
        // smaller buffer only loses datagrams in a burst.
        static_cast<void>(socket->SetBufferSizes(kGroupReceiveBuffer, kGroupReceiveBuffer));
        card = m_cardAddress.isEmpty() ? 0 : ParseIpv4Str(m_cardAddress.toStdString());
    }
    // A group member binds the group: on Linux a socket bound to the card's unicast address
    // receives no multicast. The card is named when joining and for what is sent.
    const uint32_t local = m_mode == kModeLoopback ? kLoopbackAddress : m_address;
    if (!socket->Bind(local, m_port)) {
        qDebug("Announce socket bind failed %d", socket->LastError());
        m_rx.Close();
        return false;
    }
    if (m_mode == kModeGroup) {
        if (!socket->JoinGroup(m_address, card)) {
            qDebug("Announce group membership error");
            m_rx.Close();
            return false;
        }
        if (!socket->SetMulticastTtl(kMulticastTtl))
            qDebug("Announce time to live error");
        if (!socket->SetMulticastInterface(card))
            qDebug("Announce interface assign [%s] error", Ipv4ToStr(card).c_str());
        // The logger and other desktop programs of this host hear what is sent; it is the
        // system's default, so a refusal changes nothing.
        static_cast<void>(socket->SetMulticastLoop(true));
    }
    m_open = !m_stopped;
    return true;
}

void tcCommAnnounce::CloseSocket()
{
    QMutexLocker lock(&m_mutex);
    m_open = false;
    m_rx.Close();
}

// The silence time runs from the first wait that brought nothing after the last datagram handed
// on; a group member silent for longer opens its socket anew, which also joins the group again.
// The lock is held throughout but for the waits, so a datagram is handed on under it.
void tcCommAnnounce::ReceiveLoop()
{
    using tcClock = std::chrono::steady_clock;
    bool silenceRunning = false;
    tcClock::time_point silenceStart;
    std::unique_lock<QMutex> lock(m_mutex);
    while (!m_closing) {
        const tcDatagramReceiver::tcStep step = m_rx.Next(lock, m_timings.waitMs);
        if (m_closing)
            return;
        switch (step.status) {
        case tcDatagramReceiver::teStep::Datagram:
            if (m_open) {
                Dispatch(m_rx.Data(), step.length);
                silenceRunning = false;
            }
            continue;
        case tcDatagramReceiver::teStep::Oversized:
            // Only its first part would fit the buffer, and that is no datagram anybody sent.
            qDebug("Oversized datagram of %zu bytes dropped on port %d", step.length, m_port);
            continue;
        case tcDatagramReceiver::teStep::Nothing:
            continue;
        case tcDatagramReceiver::teStep::Closed:
            return;
        case tcDatagramReceiver::teStep::WaitFailed:
        case tcDatagramReceiver::teStep::ReceiveFailed:
            qDebug("Error Reading on UDP socket %d - %d, Error Code: %d.",
                   m_rx.Socket()->Descriptor(), m_port, step.error);
            return;
        case tcDatagramReceiver::teStep::Idle:
            break;
        }
        const tcClock::time_point now = tcClock::now();
        if (!silenceRunning) {
            silenceRunning = true;
            silenceStart = now;
        }
        if (m_mode == kModeGroup &&
            now - silenceStart > std::chrono::milliseconds(m_timings.silenceReopenMs))
            return;
    }
}

bool tcCommAnnounce::SendDatagram(uint32_t address, uint16_t port,
                                  const std::vector<uint8_t>& datagram)
{
    QMutexLocker lock(&m_mutex);
    tcMcastSocket* const socket = m_rx.Socket();
    if (!m_open || socket == nullptr)
        return false;
    return socket->SendTo(address, port, datagram.data(), datagram.size()) ==
           static_cast<ssize_t>(datagram.size());
}

bool tcCommAnnounce::SendAnnounce(tcAnnounceHeader header, const std::vector<uint8_t>& body)
{
    header.checksum = header.ComputeChecksum();
    return SendDatagram(m_address, m_port, BuildAnnounce(header, body));
}

bool tcCommAnnounce::SendRequest(uint16_t packetType, const std::vector<uint8_t>& body)
{
    return SendAnnounce(
        tcAnnounceHeader::For(packetType, m_systemId, kAnnWord7Gui, kAnnWord8Request), body);
}

bool tcCommAnnounce::SendConnectRequest(uint32_t dstId, uint32_t srcId)
{
    tcIddK7Gui::tcConnectRequest request;
    request.dstId = dstId;
    request.srcId = srcId;
    return SendRequest(kAnnConnectRequest, Encoded(request));
}

bool tcCommAnnounce::SendLockRequest(uint32_t dstId, bool lock)
{
    tcIddK7Gui::tcLockRequest request;
    request.dstId = dstId;
    request.lock = lock;
    return SendRequest(kAnnLockRequest, Encoded(request));
}

bool tcCommAnnounce::SendSalvoFire(uint16_t salvo)
{
    tcIddK7Gui::tcSalvoFire request;
    request.salvo = salvo;
    return SendRequest(kAnnSalvoFire, Encoded(request));
}

bool tcCommAnnounce::SendPingCall()
{
    return SendAnnounce(
        tcAnnounceHeader::For(kAnnPingCall, m_systemId, kAnnWord7Gui, kAnnWord8PingCall), {});
}

bool tcCommAnnounce::SendLoggerMessage(const char* text)
{
    if (text == nullptr)
        return false;
    LogDatagram::tcHeader header;
    header.systemId = m_systemId;
    return SendDatagram(m_address, LogDatagram::kSystemPort, LogDatagram::Encode(header, text));
}

std::vector<uint16_t> tcCommAnnounce::GetOtherSystemIds() const
{
    QMutexLocker lock(&m_mutex);
    return m_otherSystemIds;
}

bool tcCommAnnounce::IsOwnSystem(uint16_t systemId) const
{
    return systemId == m_systemId || systemId == kAnnAllSystems || systemId == kAnnAllSystemsToo;
}

void tcCommAnnounce::Dispatch(const uint8_t* data, size_t length)
{
    if (data == nullptr || length > kRxBufferSize)
        return;
    QMutexLocker lock(&m_mutex);
    switch (m_kind) {
    case teKind::LogRelay:
        DispatchLogRelay(data, length);
        break;
    case teKind::Announce:
        DispatchAnnounce(data, length);
        break;
    case teKind::Meter:
        if (m_meterSink)
            m_meterSink(data, static_cast<int>(length));
        break;
    case teKind::Unprocessed:
        qDebug().noquote() << QStringLiteral("unprocessed packet for port %1").arg(m_port);
        break;
    }
}

void tcCommAnnounce::DispatchAnnounce(const uint8_t* data, size_t length)
{
    tcAnnounceHeader header;
    if (!tcAnnounceHeader::FromWire(data, length, header)) {
        qDebug("Error small announce packet received");
        return;
    }
    if (!header.IsValid()) {
        qDebug("Invalid announce packet header received");
        return;
    }
    if (!IsOwnSystem(header.systemId)) {
        if (std::find(m_otherSystemIds.begin(), m_otherSystemIds.end(), header.systemId) ==
            m_otherSystemIds.end())
            m_otherSystemIds.push_back(header.systemId);
        return;
    }
    tcByteReader reader(data, length);
    const uint8_t* body = nullptr;
    const size_t bodyLength = length - kAnnounceHeaderSize;
    if (!reader.Skip(kAnnounceHeaderSize) || !reader.GetSpan(bodyLength, body))
        return;
    const int count = static_cast<int>(bodyLength);
    if (header.word8 == kAnnWord8PingCall || header.word8 == kAnnWord8UnitStatus) {
        if (isSignalConnected(QMetaMethod::fromSignal(&tcCommAnnounce::sig_announce_message)))
            emit sig_announce_message(header.packetType, HeapCopy(body, bodyLength, 0), count);
    } else if (header.packetType == kAnnPingCall) {
        if (isSignalConnected(
                QMetaMethod::fromSignal(&tcCommAnnounce::sig_announce_message_pingCall)))
            emit sig_announce_message_pingCall(HeapCopy(body, bodyLength, 0), count, header.word8);
    }
}

void tcCommAnnounce::DispatchLogRelay(const uint8_t* data, size_t length)
{
    LogDatagram::tcView view;
    switch (LogDatagram::Decode(data, length, view)) {
    case LogDatagram::teDecode::Short:
        qDebug("Error small logger packet received");
        return;
    case LogDatagram::teDecode::BadMagic:
        qDebug("Invalid logger packet header received");
        return;
    case LogDatagram::teDecode::Ok:
        break;
    }
    if (!IsOwnSystem(view.header.systemId))
        return;
    // All bytes after the header go on, NULs included; the slot reads the text up to its NUL.
    if (isSignalConnected(QMetaMethod::fromSignal(&tcCommAnnounce::sig_logger_message)))
        emit sig_logger_message(view.header.word2, view.header.word4,
                                HeapCopy(view.payload, view.payloadLength, 1),
                                static_cast<int>(view.payloadLength));
}

/*
 * Plays one unit as a TCP server with a single current link. Accept makes a new connection that
 * link and greets it; its bytes go through the inherited parser to OnFrame, which lets the unit's
 * parts apply each frame, records it and sends or holds the answers. The mode steers these steps,
 * and m_link tells the current link from replaced ones whose signals come late. Start has to run
 * before the mode, heartbeat or reboot calls, as it creates the server and timers they use.
 */
#include "emulator/tcEmulatedTrell.h"

#include "common/core/DeviceMessages.h"
#include "common/core/MessageCatalogue.h"
#include "common/core/SignalListMessages.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

// Without a first magic byte (0x44) the hub's parser never starts a frame inside it: the garbage
// tests the skipping of bytes between frames, not resynchronisation.
const std::vector<uint8_t> kDefaultGarbage = {0xA5, 0x00, 0x47, 0xFF, 0x13};

// How long a waiter sleeps between runs of its own thread's events.
constexpr qint64 kWaitSliceMs = 10;

} // namespace

// m_content comes first because the net settings and signals are built from it, and m_signals
// before m_silence, which keeps a reference to it. The server and timers wait for Start, since
// children of a QObject must be created on its thread.
tcEmulatedTrell::tcEmulatedTrell(const tcEmulatedTrellConfig& config)
    : m_content(config), m_files(config.unitId), m_aes67Devices(config.aes67Devices),
      m_netSettings(m_content.NetInfo()), m_signals(m_content),
      m_systemSettings(config.systemSettings), m_peripherals(config.peripherals),
      m_silence(config, m_signals), m_clipPlayer(config), m_garbage(kDefaultGarbage)
{}

bool tcEmulatedTrell::Start()
{
    m_server = new QTcpServer(this);
    connect(m_server, &QTcpServer::newConnection, this, &tcEmulatedTrell::Accept);
    m_heartbeat = new QTimer(this);
    connect(m_heartbeat, &QTimer::timeout, this, &tcEmulatedTrell::Beat);
    m_rebootTimer = new QTimer(this);
    m_rebootTimer->setSingleShot(true);
    connect(m_rebootTimer, &QTimer::timeout, this, [this] {
        if (!SetMode(m_modeAfterReboot))
            qWarning("emulated unit %u: cannot listen again after its reboot",
                     m_content.Config().unitId);
    });
    return Listen();
}

bool tcEmulatedTrell::Listen()
{
    // Unit 7 listens on port 50007, or on 56007 when its feature flags ask for the alternative
    // port.
    return m_server->listen(QHostAddress(m_content.Config().address), m_content.Port());
}

bool tcEmulatedTrell::SetMode(teEmulatedMode mode)
{
    const bool wasRefusing = m_mode == teEmulatedMode::Refuse;
    m_mode = mode;
    if (mode != teEmulatedMode::Hold) {
        // A write that fails shows to the hub as the link going down.
        for (const tcEmulatedFrame& reply : std::exchange(m_held, {}))
            static_cast<void>(SendFrame(reply));
    }
    if (mode == teEmulatedMode::Refuse) {
        m_server->close();
        DropLink();
        return true;
    }
    // Only leaving Refuse has to listen again; between the other modes the server and the link
    // stay as they are.
    return !wasRefusing || Listen();
}

void tcEmulatedTrell::SetGarbage(const std::vector<uint8_t>& bytes)
{
    m_garbage = bytes;
}

void tcEmulatedTrell::SetHeartbeatInterval(int ms)
{
    if (ms > 0)
        m_heartbeat->start(ms);
    else
        m_heartbeat->stop();
}

void tcEmulatedTrell::DropLink()
{
    if (!m_link)
        return;
    // Unlink clears m_link, hence the copy. It goes before abort so that the disconnected signal
    // abort may emit finds the link no longer current and does not tell the watcher a second time.
    QTcpSocket* link = m_link;
    Unlink(link);
    link->abort();
}

void tcEmulatedTrell::Reboot(int downMs)
{
    // A reboot while down only starts the down time again.
    if (!m_rebootTimer->isActive())
        m_modeAfterReboot = m_mode;
    // The mode is saved only on the first call, because while down it is Refuse and the unit would
    // never listen again. Reboot(500) in Silent mode and again 200 ms later brings the unit back
    // after 700 ms, still Silent.
    static_cast<void>(SetMode(teEmulatedMode::Refuse));
    m_rebootTimer->start(downMs);
}

void tcEmulatedTrell::FactoryReset()
{
    m_netSettings.Reset();
    m_signals.Reset(m_content);
}

bool tcEmulatedTrell::SendFrame(const tcEmulatedFrame& frame)
{
    std::vector<uint8_t> bytes;
    if (!m_link || !BuildFrame(frame.msgId, frame.tag, frame.body, bytes))
        return false;
    // The garbage goes ahead of the finished frame, which stays intact: with the five default
    // bytes, a 20-byte frame goes out as 25.
    if (m_mode == teEmulatedMode::Garbage)
        bytes.insert(bytes.begin(), m_garbage.begin(), m_garbage.end());
    return SendRaw(bytes);
}

bool tcEmulatedTrell::SendRaw(const std::vector<uint8_t>& bytes)
{
    if (!m_link)
        return false;
    const qint64 size = static_cast<qint64>(bytes.size());
    // The socket buffers what it is given, so true means the bytes were queued, not that the hub
    // has them.
    return m_link->write(reinterpret_cast<const char*>(bytes.data()), size) == size;
}

void tcEmulatedTrell::Accept()
{
    // One signal may stand for several waiting connections; each replaces the one before, so the
    // last one stays.
    while (QTcpSocket* link = m_server->nextPendingConnection()) {
        // A unit here serves one hub: a newer link replaces the one before.
        DropLink();
        // Answers held for the link before are not for this one.
        m_held.clear();
        m_link = link;
        connect(link, &QTcpSocket::readyRead, this, [this, link] {
            const QByteArray data = link->readAll();
            // Bytes of a replaced link are read but not fed, as they would mix with the current
            // link's frames in the one parser.
            if (link == m_link)
                Feed(reinterpret_cast<const uint8_t*>(data.constData()),
                     static_cast<size_t>(data.size()));
        });
        connect(link, &QTcpSocket::disconnected, this, [this, link] { Unlink(link); });
        // Clears the parser, or a frame cut off on the link before would run on into this one.
        Reset();
        {
            // Released before the watcher is called, so that the watcher may use IsConnected or
            // ConnectionCount, which take the same mutex.
            QMutexLocker lock(&m_mutex);
            ++m_connectionCount;
            m_connected = true;
        }
        if (m_linkWatcher)
            m_linkWatcher();
        if (m_mode != teEmulatedMode::Silent)
            Greet();
    }
}

// A write that fails here shows to the hub as the link going down; nothing more to do.
void tcEmulatedTrell::Greet()
{
    for (const tcEmulatedFrame& frame : m_content.Greeting())
        static_cast<void>(SendFrame(frame));
    // Taken from m_netSettings, not from m_content, whose net info is that of the configuration: a
    // hub that links again finds its earlier changes.
    static_cast<void>(SendFrame(m_netSettings.NetInfoFrame()));
    for (const tcEmulatedFrame& frame : m_signals.ListFrames())
        static_cast<void>(SendFrame(frame));
    for (const tcEmulatedFrame& frame : m_content.Reports())
        static_cast<void>(SendFrame(frame));
    for (const tcEmulatedFrame& frame : m_peripherals.ListFrames())
        static_cast<void>(SendFrame(frame));
    for (const tcEmulatedFrame& frame : m_systemSettings.Frames())
        static_cast<void>(SendFrame(frame));
    for (const tcEmulatedFrame& frame : m_silence.ConfigFrames())
        static_cast<void>(SendFrame(frame));
    for (const tcEmulatedFrame& frame : m_clipPlayer.LinkFrames())
        static_cast<void>(SendFrame(frame));
}

void tcEmulatedTrell::Beat()
{
    // The timer runs on without a link, so such beats are skipped here. Hold does not stop them.
    if (m_link && m_mode != teEmulatedMode::Silent)
        static_cast<void>(SendFrame(tcEmulatedFrame{kMsgHeartbeat, 0, {}}));
}

void tcEmulatedTrell::Unlink(QTcpSocket* link)
{
    // Not so for a link already replaced or dropped: its late signal must not mark the current one
    // as lost.
    if (link == m_link) {
        m_link = nullptr;
        {
            QMutexLocker lock(&m_mutex);
            m_connected = false;
        }
        if (m_linkWatcher)
            m_linkWatcher();
    }
    // Deleted later because this may run inside a signal of the link itself.
    link->deleteLater();
}

void tcEmulatedTrell::OnFrame(tcFrameHeader header, const uint8_t* payload, uint16_t length)
{
    const std::vector<uint8_t> body(payload, payload + length);
    std::vector<tcEmulatedFrame> replies;
    // In Silent mode Serve is not called, so the frame is recorded but leaves the unit's state
    // unchanged.
    const bool answered = m_mode != teEmulatedMode::Silent && Serve(header.msgId, body, replies);
    // Recorded only once the unit's state holds the frame: a test thread that sees it arrive then
    // reads the new state, not the old.
    {
        QMutexLocker lock(&m_mutex);
        m_received.push_back(tcEmulatedFrame{header.msgId, header.tag, body});
        // Wakes every waiter, since each may wait for another message id or count and has to count
        // again.
        m_arrived.wakeAll();
    }
    if (!answered)
        return;
    if (m_mode == teEmulatedMode::Hold) {
        m_held.insert(m_held.end(), replies.begin(), replies.end());
        return;
    }
    // A write that fails shows to the hub as the link going down.
    for (const tcEmulatedFrame& reply : replies)
        static_cast<void>(SendFrame(reply));
}

bool tcEmulatedTrell::Serve(uint16_t msgId, const std::vector<uint8_t>& body,
                            std::vector<tcEmulatedFrame>& replies)
{
    if (msgId == kMsgListenRequest)
        AnswerListen(body);
    // The first part to return true ends the chain, so a later one sees just what those before it
    // declined; the frame handler, if set, comes last.
    return m_files.OnFrame(msgId, body, replies) || m_assoc.OnFrame(msgId, body, replies) ||
           m_netSettings.OnFrame(msgId, body, replies) || m_signals.OnFrame(msgId, body, replies) ||
           m_systemSettings.OnFrame(msgId, body, replies) ||
           m_aes67Devices.OnFrame(msgId, body, replies) ||
           m_peripherals.OnFrame(msgId, body, replies) || m_silence.OnFrame(msgId, body, replies) ||
           m_clipPlayer.OnFrame(msgId, body, replies) ||
           (m_frameHandler && m_frameHandler(msgId, body, replies));
}

void tcEmulatedTrell::AnswerListen(const std::vector<uint8_t>& request)
{
    // Read with the record of a source delete, of which only the source id is used.
    tcIddK7Gui::tcSrcDelete asked;
    if (asked.Decode(request.data(), request.size()) < 0)
        return;
    tcIddK7Gui::tcListenResponse answer;
    answer.srcId = asked.srcId;
    answer.streamAddress = m_content.Config().listenGroup;
    answer.streamOffset = m_content.Config().listenChannelMask;
    std::vector<uint8_t> body;
    answer.Encode(body);
    static_cast<void>(SendFrame(tcEmulatedFrame{kMsgListenResponse, 0, body}));
}

std::vector<tcEmulatedFrame> tcEmulatedTrell::Received() const
{
    QMutexLocker lock(&m_mutex);
    return m_received;
}

void tcEmulatedTrell::ClearReceived()
{
    QMutexLocker lock(&m_mutex);
    // WaitForMessage counts in this record, so frames cleared here no longer count, even for a
    // waiter already waiting.
    m_received.clear();
}

// The caller must hold m_mutex; locking it here would deadlock.
int tcEmulatedTrell::CountLocked(uint16_t msgId) const
{
    return static_cast<int>(
        std::count_if(m_received.begin(), m_received.end(),
                      [msgId](const tcEmulatedFrame& frame) { return frame.msgId == msgId; }));
}

bool tcEmulatedTrell::WaitForMessage(uint16_t msgId, int count, int timeoutMs) const
{
    const QDeadlineTimer deadline(timeoutMs);
    QMutexLocker lock(&m_mutex);
    for (;;) {
        // Checked before the deadline, so frames already recorded satisfy even a timeout of 0.
        if (CountLocked(msgId) >= count)
            return true;
        if (deadline.hasExpired())
            return false;
        const qint64 left = deadline.remainingTime(); // -1 waits for ever
        // Sleeps in short slices so that this thread's events get their turn: with 25 ms left and
        // nothing arriving, about 10, 10 and 5 ms.
        m_arrived.wait(&m_mutex, static_cast<unsigned long>(
                                     left < 0 ? kWaitSliceMs : std::min(left, kWaitSliceMs)));
        // Unlocked while events run, as their handlers may take this mutex and OnFrame needs it to
        // record.
        lock.unlock();
        QCoreApplication::processEvents();
        lock.relock();
    }
}

int tcEmulatedTrell::ConnectionCount() const
{
    QMutexLocker lock(&m_mutex);
    // Replaced and lost links count too: after one drop and a new link this is 2.
    return m_connectionCount;
}

bool tcEmulatedTrell::IsConnected() const
{
    QMutexLocker lock(&m_mutex);
    return m_connected;
}

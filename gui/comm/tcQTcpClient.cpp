/*
 * Runs the TCP link to one unit on a thread of its own. RunLoop waits for a connect request, lets
 * OpenSocket make one attempt, and then calls ReceiveOnce until the link closes, feeding the
 * received bytes to the parser. Other threads steer it through atomic flags and an eventfd that
 * interrupts its polls. The recursive mutex guards the two descriptors, and CloseSteps is the
 * common way to close an open link, whichever thread finds the reason.
 */
#include "gui/comm/tcQTcpClient.h"

#include "common/core/tcFrameHeader.h"
#include "gui/appbase/LogCategories.h"

#include <QDebug>
#include <QMutexLocker>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

constexpr int kRecvChunk = 4096;
constexpr int kSocketBufferBytes = 8192;

// Clamped at 0 because poll takes a negative time-out as an endless wait. Fractions are cut off,
// so 0.9 ms left counts as expired.
int MsLeft(std::chrono::steady_clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

void SetOption(int fd, int level, int name, const void* value, socklen_t size)
{
    // A refused option leaves the system default, which the link works with as well.
    (void)setsockopt(fd, level, name, value, size);
}

} // namespace

void tcQTcpThrd::run()
{
    m_client->RunLoop();
}

// inet_addr takes numeric IPv4 addresses and resolves no host names. The eventfd is non-blocking
// so that neither waking nor draining it can stall a thread.
tcQTcpClient::tcQTcpClient(const char* address, int port, int trellId,
                           const tcTcpTimeouts& timeouts)
    : m_address(inet_addr(address != nullptr ? address : "")), m_trellId(trellId),
      m_timeouts(timeouts), m_port(static_cast<uint16_t>(port)),
      m_wakeFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{}

tcQTcpClient::~tcQTcpClient()
{
    m_stop = true;
    int lastSocket = -1;
    {
        QMutexLocker lock(&m_mutex);
        m_connected = false;
        lastSocket = m_socket;
        // With the member cleared, a CloseSteps in the receive thread finds no socket and neither
        // closes this one a second time nor reports Closed. ShutDown is reported instead, once the
        // thread has ended.
        m_socket = -1;
        if (lastSocket >= 0)
            ::shutdown(lastSocket, SHUT_RDWR);
    }
    if (m_thread) {
        Wake();
        m_thread->wait();
        emit sig_tcp_connect(m_trellId, ShutDown);
    }
    // The thread has ended, so no poll can still be using these.
    if (lastSocket >= 0)
        close(lastSocket);
    if (m_retiredSocket >= 0)
        close(m_retiredSocket);
    if (m_wakeFd >= 0)
        close(m_wakeFd);
}

void tcQTcpClient::Start()
{
    // A second call must not replace the thread object, since destroying a QThread that still runs
    // is fatal.
    if (m_thread)
        return;
    m_thread = std::make_unique<tcQTcpThrd>(this);
    m_thread->start(QThread::HighestPriority);
}

void tcQTcpClient::RequestConnect()
{
    // Set before the wake-up, so the thread finds it when it looks. Several requests made before
    // it looks lead to one attempt.
    m_connectRequested = true;
    Wake();
}

void tcQTcpClient::RequestStop()
{
    m_stop = true;
    Wake();
}

void tcQTcpClient::Close()
{
    CloseSteps();
}

void tcQTcpClient::CloseSteps()
{
    QMutexLocker lock(&m_mutex);
    m_connected = false;
    // A second close ends here, so Closed is reported once per socket. Callers may already hold
    // the lock, which is why the mutex is recursive.
    if (m_socket < 0)
        return;
    ::shutdown(m_socket, SHUT_RDWR);
    // The receive thread is not polling while it runs this, so it can close at once. If another
    // thread closed the descriptor, the system could give its number to a new file while the poll
    // still uses it.
    if (QThread::currentThread() == m_thread.get()) {
        close(m_socket);
    } else {
        // The receive thread may be polling it; it closes the descriptor on its next pass.
        Q_ASSERT(m_retiredSocket < 0);
        m_retiredSocket = m_socket;
        Wake();
    }
    m_socket = -1;
    // Emitted under the lock so that a close and the next attempt's states reach the receiver in
    // the order they happened; the hub's connections are queued, so no slot runs here.
    emit sig_tcp_connect(m_trellId, Closed);
}

void tcQTcpClient::ReleaseRetiredSocket()
{
    QMutexLocker lock(&m_mutex);
    if (m_retiredSocket >= 0) {
        close(m_retiredSocket);
        m_retiredSocket = -1;
    }
}

void tcQTcpClient::Wake()
{
    // An eventfd takes 8-byte writes and adds them up, so several wake-ups before the next read
    // are cleared by that one read.
    const uint64_t one = 1;
    if (m_wakeFd >= 0)
        (void)!write(m_wakeFd, &one, sizeof one);
}

int tcQTcpClient::WaitFor(int fd, short events, int timeoutMs)
{
    // Fixed once, so that signals and wake-ups do not lengthen the wait.
    const auto deadline = tcClock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        pollfd fds[2] = {{m_wakeFd, POLLIN, 0}, {fd, events, 0}};
        const int count = poll(fds, fd >= 0 ? 2 : 1, MsLeft(deadline));
        if (count < 0 && errno != EINTR)
            return -1;
        if (fds[0].revents != 0) {
            uint64_t drained = 0;
            (void)!read(m_wakeFd, &drained, sizeof drained);
        }
        // Errors and hang-ups count as events too, which is how a shutdown by another thread ends
        // the wait.
        if (count > 0 && fd >= 0 && fds[1].revents != 0)
            return fds[1].revents;
        if (m_stop || MsLeft(deadline) == 0)
            return 0;
        // Only a wait without a socket ends on a connect request; otherwise a request could cut
        // short a running attempt.
        if (fd < 0 && m_connectRequested)
            return 0;
    }
}

bool tcQTcpClient::IdleTooLong() const
{
    if (m_timeouts.idleTimeoutMs == 0)
        return false;
    // Only received bytes count, not sent ones. With the defaults the check runs about every 5 s,
    // so a silent link drops at the first check after 120 s.
    const auto silent = tcClock::now() - m_lastRx;
    return silent > std::chrono::milliseconds(m_timeouts.idleTimeoutMs);
}

void tcQTcpClient::RunLoop()
{
    while (!m_stop) {
        ReleaseRetiredSocket();
        if (m_connected) {
            QThread::currentThread()->setPriority(QThread::HighestPriority);
            ReceiveOnce();
            continue;
        }
        if (!WaitForConnectRequest()) {
            QThread::currentThread()->setPriority(QThread::HighestPriority);
            continue;
        }
        // Cleared before the attempt, so a request that arrives while it runs is kept for a later
        // pass.
        m_connectRequested = false;
        QThread::currentThread()->setPriority(QThread::LowPriority);
        if (m_stop) {
            QThread::currentThread()->setPriority(QThread::HighestPriority);
            continue;
        }
        (void)OpenSocket();
    }
}

bool tcQTcpClient::WaitForConnectRequest()
{
    // The short time-out is a second way to notice the flags: poll skips a negative descriptor, so
    // this works even if the eventfd could not be created.
    while (!m_stop) {
        if (m_connectRequested)
            return true;
        (void)WaitFor(-1, 0, m_timeouts.requestPollMs);
    }
    return false;
}

void tcQTcpClient::ReceiveOnce()
{
    int fd = -1;
    {
        // The lock covers just the copy, so others can send during the wait. The number stays
        // valid because this thread is the one that closes it.
        QMutexLocker lock(&m_mutex);
        fd = m_socket;
    }
    if (fd < 0) {
        m_connected = false;
        return;
    }
    const int ready = WaitFor(fd, POLLIN, m_timeouts.receiveWaitMs);
    // The link may have been closed during the wait; its remaining bytes are then left unread.
    if (ready > 0 && m_connected) {
        uint8_t buffer[kRecvChunk];
        const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
        if (got > 0) {
            m_lastRx = tcClock::now();
            m_parser.Feed(buffer, static_cast<size_t>(got));
        } else if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            // Reached when the unit has closed its side (0 bytes) or on a real error. "Nothing to
            // read yet" and an interrupted call leave the link open.
            CloseSteps();
        }
    } else if (ready <= 0 && IdleTooLong()) {
        CloseSteps();
    }
}

bool tcQTcpClient::OpenSocket()
{
    int fd = -1;
    {
        QMutexLocker lock(&m_mutex);
        if (m_connected)
            CloseSteps();
        // There is one slot for a retired socket, so it must be empty before a new socket exists
        // that another thread could retire.
        ReleaseRetiredSocket();
        emit sig_tcp_connect(m_trellId, Connecting);
        fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            perror("socket call failed");
            // Reported directly, as CloseSteps stays silent when no socket is stored.
            emit sig_tcp_connect(m_trellId, Closed);
            return false;
        }
        const int on = 1;
        const linger hardClose{1, 0}; // a close resets the connection at once
        const int bufferBytes = kSocketBufferBytes;
        SetOption(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        SetOption(fd, SOL_SOCKET, SO_LINGER, &hardClose, sizeof hardClose);
        SetOption(fd, SOL_SOCKET, SO_RCVBUF, &bufferBytes, sizeof bufferBytes);
        SetOption(fd, SOL_SOCKET, SO_SNDBUF, &bufferBytes, sizeof bufferBytes);
        (void)fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        // Stored before connecting, so that Close on another thread can shut down an attempt in
        // progress.
        m_socket = fd;
    }

    // The wait runs without the lock, so that Close and Send on the GUI thread never stall for
    // the length of an attempt.
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(m_port);
    // Already in network byte order from inet_addr, unlike the port.
    peer.sin_addr.s_addr = m_address;
    bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0;
    if (!ok && errno == EINPROGRESS && WaitFor(fd, POLLOUT, m_timeouts.connectWaitMs) > 0) {
        // A refused connection also reports writable; only SO_ERROR tells them apart.
        int error = -1;
        socklen_t size = sizeof error;
        ok = getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
    }

    QMutexLocker lock(&m_mutex);
    if (m_socket != fd)
        return false; // closed meanwhile by another thread, which has reported it
    if (!ok || m_stop) {
        CloseSteps();
        return false;
    }
    m_connected = true;
    // Starts the idle time at the connection, so a new link gets the full period. The parser reset
    // below discards any partial frame of the previous link.
    m_lastRx = tcClock::now();
    m_parser.Reset();
    emit sig_tcp_connect(m_trellId, Connected);
    return true;
}

int tcQTcpClient::Send(const char* data, int length)
{
    // Held for the whole frame, so frames from different callers cannot mix. Other users of the
    // lock may wait up to about sendLimitMs.
    QMutexLocker lock(&m_mutex);
    if (!m_connected || m_socket < 0 || data == nullptr || length < 0)
        return -1;
    if (static_cast<size_t>(length) > kFrameHeaderSize + kFrameMaxPayload) {
        qCWarning(lcComm, "tcQTcpClient: trell %d: frame of %d bytes refused", m_trellId, length);
        return -1;
    }
    const auto deadline = tcClock::now() + std::chrono::milliseconds(m_timeouts.sendLimitMs);
    int written = 0;
    while (written < length) {
        // MSG_NOSIGNAL turns a broken connection into an error result instead of a SIGPIPE. After
        // 600 of 1000 bytes, the next call offers the remaining 400.
        const ssize_t sent =
            send(m_socket, data + written, static_cast<size_t>(length - written), MSG_NOSIGNAL);
        if (sent >= 0) {
            written += static_cast<int>(sent);
            continue;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            CloseSteps();
            return -1;
        }
        const int left = MsLeft(deadline);
        if (left == 0)
            break;
        pollfd writable{m_socket, POLLOUT, 0};
        (void)poll(&writable, 1, left);
    }
    // Also true when not a single byte went out in time, so a stalled unit loses its link either
    // way.
    if (written < length) {
        CloseSteps();
        return -1;
    }
    return written;
}

#include "common/platform/tcUdp.h"

#include "common/core/TextHelpers.h"

#include "common/core/SharedHelpers.h"
#include "common/core/tcScopedLock.h"
#include "common/core/tcString.h"
#include "common/os/OsTime.h"
#include "common/os/tcThread.h"
#include "common/platform/McastSocket.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

constexpr uint32_t kIdlePollMs = 100;
constexpr uint32_t kStopPollMs = 10;
constexpr int kWaitTimeoutMs = 3000;

} // namespace

tcUdp::tcUdp(const char* name, bool errorLog, bool noRxThread)
    : m_name(name != nullptr ? name : ""), m_errorLog(errorLog), m_noRxThread(noRxThread)
{}

tcUdp::~tcUdp()
{
    StopRxThrd();
    tcScopedLock lock(m_mutex);
    m_open = false;
    CloseSocketLocked();
}

void tcUdp::Report(const char* format, ...) const
{
    if (!m_errorLog)
        return;
    va_list args;
    va_start(args, format);
    tcString text;
    text.FormatV(format, args);
    va_end(args);
    LogError("%s", text.c_str());
}

int tcUdp::Open(uint32_t address, uint16_t port, int priority)
{
    tcScopedLock lock(m_mutex);
    m_open = false;
    CloseSocketLocked();
    m_bindPort = port;
    if (m_peerPort == 0)
        m_peerPort = port;

    m_socket = std::make_unique<tcMcastSocket>();
    if (!m_socket->Open()) {
        Report("tcUdp - %s - Invalid Socket\n", m_name.c_str());
        m_socket.reset();
        return -2;
    }
    // Options that fail leave a socket that still works, only with the system's defaults.
    static_cast<void>(m_socket->SetReuseAddress(true));
    static_cast<void>(m_socket->SetBufferSizes(kSocketBufferSize, kSocketBufferSize));
    static_cast<void>(m_socket->SetBroadcast(true));
    static_cast<void>(m_socket->SetPacketInfo(true));

    const int bound = BindWithRetries(address, port);
    if (bound != 0) {
        m_socket.reset();
        return bound;
    }
    m_boundPort = port != 0 ? port : m_socket->LocalPort();

    if (!m_noRxThread) {
        m_stopRequest = false;
        if (!m_rxThread) {
            m_rxThread =
                std::make_unique<tcRxThrd>(m_name.c_str(), priority, kRxStackSize,
                                           [this](const tcRxThrd& thread) { ReceiveLoop(thread); });
            if (m_rxThread->start() != 0) {
                Report("tcUdp - %s - Receive thread could not be started\n", m_name.c_str());
                m_rxThread.reset();
            }
        }
    }
    m_open = true;
    return 0;
}

// The wildcard address is bound in every case: bound to the card's own address the socket would
// get no broadcasts. The card is then the filter on what arrives and the way out for what leaves.
int tcUdp::BindAttempt(uint32_t address, uint16_t port)
{
    const unsigned index = InterfaceIndexForAddress(address);
    if (address != 0 && index == 0)
        return EADDRNOTAVAIL;
    if (!m_socket->Bind(0, port))
        return m_socket->LastError();
    if (!m_socket->SetSendInterface(address))
        Report("tcUdp - %s - Could not send by the card of IP %s, error %d\n", m_name.c_str(),
               Ipv4ToStr(address).c_str(), m_socket->LastError());
    m_cardIndex = index;
    return 0;
}

int tcUdp::BindWithRetries(uint32_t address, uint16_t port)
{
    int error = EADDRNOTAVAIL; // what is reported when no attempt was allowed
    for (int left = m_bindAttempts; left > 0; --left) {
        error = BindAttempt(address, port);
        if (error == 0)
            return 0;
        Report("tcUdp - %s - Socket bind failed, error %d attempting to bind to IP %s, retrying, "
               "%d attempts left.\n",
               m_name.c_str(), error, Ipv4ToStr(address).c_str(), left);
        if (left > 1)
            os_sleep(kBindRetryMs);
    }
    if (m_fallbackToAny) {
        Report("tcUdp - %s - WARNING: Bind to address %s failed, last attempt, trying "
               "INADDR_ANY!\n",
               m_name.c_str(), Ipv4ToStr(address).c_str());
        error = BindAttempt(0, port);
        if (error == 0)
            return 0;
    }
    errno = error;
    std::perror("Error: UDP Socket bind");
    return -3;
}

int tcUdp::Send(uint32_t address, uint16_t port, const void* data, size_t length)
{
    // The lock keeps a Close on another thread from freeing the descriptor under this send; the
    // send itself never blocks.
    tcScopedLock lock(m_mutex);
    if (!m_open || !m_socket)
        return 0;
    const ssize_t sent = m_socket->SendTo(address, port, data, length);
    if (sent == static_cast<ssize_t>(length))
        return static_cast<int>(sent);
    const int error = sent < 0 ? m_socket->LastError() : EMSGSIZE;
    if (m_errorLog)
        LogError("tcUdp - %s - Error Writing on UDP socket %d - %s:%d, Error Code: %d.\n",
                 m_name.c_str(), m_socket->Descriptor(), Ipv4ToStr(address).c_str(), port, error);
    else
        std::printf("tcUdp - %s - Error Writing on UDP socket %d - %s:%d, Error Code: %d\n",
                    m_name.c_str(), m_socket->Descriptor(), Ipv4ToStr(address).c_str(), port,
                    error);
    return static_cast<int>(sent);
}

void tcUdp::CloseSocketLocked()
{
    if (m_socket && m_socket.get() == m_polled) {
        m_socket->Wake();
        m_retired = std::move(m_socket);
    }
    m_socket.reset();
    m_cardIndex = 0;
}

void tcUdp::Close()
{
    tcScopedLock lock(m_mutex);
    m_open = false;
    CloseSocketLocked();
}

void tcUdp::StopRxThrd()
{
    m_stopRequest = true;
    if (!m_rxThread)
        return;
    m_rxThread->stop();
    {
        tcScopedLock lock(m_mutex);
        if (m_socket && m_socket.get() == m_polled)
            m_socket->Wake();
    }
    while (!m_rxThread->is_finished())
        os_sleep(kStopPollMs);
    m_rxThread.reset();
}

bool tcUdp::IsOpen() const
{
    tcScopedLock lock(m_mutex);
    return m_open;
}

uint16_t tcUdp::GetPort() const
{
    tcScopedLock lock(m_mutex);
    return m_open ? m_boundPort : 0;
}

void tcUdp::SetPort(uint16_t port)
{
    tcScopedLock lock(m_mutex);
    m_peerPort = port;
}

uint16_t tcUdp::GetPeerPort() const
{
    tcScopedLock lock(m_mutex);
    return m_peerPort;
}

void tcUdp::SetBindAttempts(int attempts)
{
    tcScopedLock lock(m_mutex);
    m_bindAttempts = attempts < 0 ? 0 : attempts;
}

void tcUdp::SetFallbackToAny(bool on)
{
    tcScopedLock lock(m_mutex);
    m_fallbackToAny = on;
}

void tcUdp::ReceiveLoop(const tcRxThrd& thread)
{
    while (!thread.stopping()) {
        if (!ReceiveOne(thread) && !thread.stopping())
            os_sleep(kIdlePollMs);
    }
}

bool tcUdp::ReceiveOne(const tcRxThrd& thread)
{
    tcScopedLock lock(m_mutex);
    if (!m_open || !m_socket || thread.stopping())
        return false;
    tcMcastSocket* socket = m_socket.get();
    m_polled = socket;
    lock.Unlock();
    const tcMcastSocket::teWait wait = socket->WaitReadable(kWaitTimeoutMs);

    tcScopedLock relock(m_mutex);
    m_polled = nullptr;
    const bool replaced = socket != m_socket.get();
    m_retired.reset();
    // A failing wait would fail again at once; the pause keeps it from spinning.
    if (wait == tcMcastSocket::teWait::Error)
        return false;
    if (replaced || wait != tcMcastSocket::teWait::Readable || m_stopRequest)
        return true;
    const tcMcastSocket::tcReceived received = socket->Receive(m_rxBuffer, kRxBufferSize);
    switch (received.status) {
    case tcMcastSocket::teReceive::NoData:
        return true;
    case tcMcastSocket::teReceive::Error:
    case tcMcastSocket::teReceive::Oversized: {
        // An oversized datagram is gone already; delivering its first part would hand on a
        // message that was never sent.
        const int error =
            received.status == tcMcastSocket::teReceive::Error ? socket->LastError() : EMSGSIZE;
        if (m_errorLog)
            LogError("tcUdp - %s - Error Reading on UDP socket %d - port:%d, Error Code: %d.\n",
                     m_name.c_str(), socket->Descriptor(), m_boundPort, error);
        else
            std::printf("tcUdp - %s - Error Reading on UDP socket %d - %d, Error Code: %d.\n",
                        m_name.c_str(), socket->Descriptor(), m_boundPort, error);
        return received.status == tcMcastSocket::teReceive::Oversized;
    }
    case tcMcastSocket::teReceive::Datagram:
        break;
    }
    if (received.length == 0 || (m_cardIndex != 0 && received.interfaceIndex != m_cardIndex))
        return true;
    relock.Unlock();
    OnDatagram(m_rxBuffer, received.length, received.sender);
    return true;
}

/*
 * Runs a UDP socket whose state is shared, under one mutex, by the callers and a receive thread.
 * Open replaces the socket, binds it with retries and starts the thread if there is none yet. The
 * thread loops over ReceiveOne, which waits for a datagram, filters it by card and passes it to
 * OnDatagram with the lock released. Close only drops the socket, and the thread then polls until
 * another Open; StopRxThrd is what ends it.
 */
#include "common/platform/tcUdp.h"

#include "common/core/TextHelpers.h"

#include "common/core/SharedHelpers.h"
#include "common/core/tcScopedLock.h"
#include "common/core/tcString.h"
#include "common/os/OsTime.h"
#include "common/os/tcThread.h"
#include "common/platform/McastSocket.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

// The receive thread's pause while the socket is closed or failing; a stop that falls into the
// pause is noticed when it ends.
constexpr uint32_t kIdlePollMs = 100;
// Bounds a single wait for a datagram; after it the loop checks again for a stop.
constexpr int kWaitTimeoutMs = 3000;

} // namespace

tcUdp::tcUdp(const char* name, bool errorLog, bool noRxThread)
    : m_name(name != nullptr ? name : ""), m_report(errorLog), m_noRxThread(noRxThread)
{}

tcUdp::~tcUdp()
{
    // Done before the lock is taken: the receive thread needs the lock to finish its pass, so
    // joining it while holding the lock would deadlock.
    StopRxThrd();
    tcScopedLock lock(m_mutex);
    m_open = false;
    CloseSocketLocked();
}

int tcUdp::Open(uint32_t address, uint16_t port, int priority)
{
    tcScopedLock lock(m_mutex);
    // Stays false until the bind has succeeded, so a failed Open leaves the object closed even if
    // it was open before.
    m_open = false;
    CloseSocketLocked();
    m_bindPort = port;
    if (m_peerPort == 0)
        m_peerPort = port;

    tcMcastSocket* const socket = m_rx.Open();
    if (socket == nullptr) {
        m_report("tcUdp - %s - Invalid Socket\n", m_name.c_str());
        return -2;
    }
    // Options that fail leave a socket that still works, only with the system's defaults.
    static_cast<void>(socket->SetReuseAddress(true));
    static_cast<void>(socket->SetBufferSizes(kSocketBufferSize, kSocketBufferSize));
    static_cast<void>(socket->SetBroadcast(true));
    static_cast<void>(socket->SetPacketInfo(true));

    const int bound = BindWithRetries(address, port);
    if (bound != 0) {
        m_rx.Close();
        return bound;
    }
    // With port 0 the system has picked the port, so it is read back from the socket.
    m_boundPort = port != 0 ? port : socket->LocalPort();

    if (!m_noRxThread) {
        // Clears what an earlier StopRxThrd left set; otherwise ReceiveOne would go on dropping
        // every datagram.
        m_stopRequest = false;
        if (!m_rxThread) {
            // The new thread blocks on the mutex in ReceiveOne until this Open returns, so it
            // finds m_open already set.
            m_rxThread =
                std::make_unique<tcRxThrd>(m_name.c_str(), priority, kRxStackSize,
                                           [this](const tcRxThrd& thread) { ReceiveLoop(thread); });
            if (m_rxThread->start() != 0) {
                m_report("tcUdp - %s - Receive thread could not be started\n", m_name.c_str());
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
    tcMcastSocket* const socket = m_rx.Socket();
    if (!socket->Bind(0, port))
        return socket->LastError();
    // A failure here is only reported: the socket is bound and can receive, so the attempt still
    // counts as a success.
    if (!socket->SetSendInterface(address))
        m_report("tcUdp - %s - Could not send by the card of IP %s, error %d\n", m_name.c_str(),
                 Ipv4ToStr(address).c_str(), socket->LastError());
    // Stored only after a successful bind; failed attempts leave the 0 that CloseSocketLocked set.
    m_cardIndex = index;
    return 0;
}

int tcUdp::BindWithRetries(uint32_t address, uint16_t port)
{
    int error = EADDRNOTAVAIL; // what is reported when no attempt was allowed
    // With the default of 10 attempts the reports count down from 10 to 1, with nine pauses of a
    // second between them and none after the last.
    for (int left = m_bindAttempts; left > 0; --left) {
        error = BindAttempt(address, port);
        if (error == 0)
            return 0;
        m_report("tcUdp - %s - Socket bind failed, error %d attempting to bind to IP %s, retrying, "
                 "%d attempts left.\n",
                 m_name.c_str(), error, Ipv4ToStr(address).c_str(), left);
        if (left > 1)
            os_sleep(kBindRetryMs);
    }
    if (m_fallbackToAny) {
        m_report("tcUdp - %s - WARNING: Bind to address %s failed, last attempt, trying "
                 "INADDR_ANY!\n",
                 m_name.c_str(), Ipv4ToStr(address).c_str());
        // Address 0 also leaves the choice of card open, so this attempt cannot fail for a card
        // that is missing.
        error = BindAttempt(0, port);
        if (error == 0)
            return 0;
    }
    // perror takes its text from errno, which the reports and pauses since the failure may have
    // changed.
    errno = error;
    std::perror("Error: UDP Socket bind");
    return -3;
}

int tcUdp::Send(uint32_t address, uint16_t port, const void* data, size_t length)
{
    // The lock keeps a Close on another thread from freeing the descriptor under this send; the
    // send itself never blocks.
    tcScopedLock lock(m_mutex);
    tcMcastSocket* const socket = m_rx.Socket();
    if (!m_open || socket == nullptr)
        return 0;
    const ssize_t sent = socket->SendTo(address, port, data, length);
    if (sent == static_cast<ssize_t>(length))
        return static_cast<int>(sent);
    // A short send sets no error number of its own, so EMSGSIZE stands in for it.
    const int error = sent < 0 ? socket->LastError() : EMSGSIZE;
    if (m_report.IsOn())
        LogError("tcUdp - %s - Error Writing on UDP socket %d - %s:%d, Error Code: %d.\n",
                 m_name.c_str(), socket->Descriptor(), Ipv4ToStr(address).c_str(), port, error);
    else
        std::printf("tcUdp - %s - Error Writing on UDP socket %d - %s:%d, Error Code: %d\n",
                    m_name.c_str(), socket->Descriptor(), Ipv4ToStr(address).c_str(), port, error);
    return static_cast<int>(sent);
}

void tcUdp::CloseSocketLocked()
{
    m_rx.Close();
    m_cardIndex = 0;
}

void tcUdp::Close()
{
    tcScopedLock lock(m_mutex);
    m_open = false;
    CloseSocketLocked();
}

// The flag is set first, so a datagram taken from now on is dropped instead of delivered. The wake
// then cuts short a wait that could last three seconds. The join comes after the lock is released,
// because the receive thread must take it again to leave ReceiveOne.
void tcUdp::StopRxThrd()
{
    m_stopRequest = true;
    if (!m_rxThread)
        return;
    m_rxThread->stop();
    {
        tcScopedLock lock(m_mutex);
        m_rx.Wake();
    }
    m_rxThread->wait_finished();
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
    // m_boundPort keeps its old value after a Close, hence the check of m_open.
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
    // A unique_lock, since Next is handed the lock for its wait and it is released by hand before
    // the callback.
    std::unique_lock<tcMutex> lock(m_mutex);
    if (!m_open || m_rx.Socket() == nullptr || thread.stopping())
        return false;
    const tcDatagramReceiver::tcStep step = m_rx.Next(lock, kWaitTimeoutMs);
    switch (step.status) {
    case tcDatagramReceiver::teStep::WaitFailed:
        // A failing wait would fail again at once; the pause keeps it from spinning.
        return false;
    // After a Close the next pass finds m_open false and pauses there; after a timeout the loop
    // simply waits again.
    case tcDatagramReceiver::teStep::Closed:
    case tcDatagramReceiver::teStep::Idle:
    case tcDatagramReceiver::teStep::Nothing:
        return true;
    case tcDatagramReceiver::teStep::ReceiveFailed:
    case tcDatagramReceiver::teStep::Oversized:
        // While a stop is under way, a failed read is not worth a report.
        if (m_stopRequest)
            return true;
        if (m_report.IsOn())
            LogError("tcUdp - %s - Error Reading on UDP socket %d - port:%d, Error Code: %d.\n",
                     m_name.c_str(), m_rx.Socket()->Descriptor(), m_boundPort, step.error);
        else
            std::printf("tcUdp - %s - Error Reading on UDP socket %d - %d, Error Code: %d.\n",
                        m_name.c_str(), m_rx.Socket()->Descriptor(), m_boundPort, step.error);
        // The oversized datagram is gone already; a failing socket gets the pause.
        return step.status == tcDatagramReceiver::teStep::Oversized;
    case tcDatagramReceiver::teStep::Datagram:
        break;
    }
    // Bound to the card with index 3, a datagram that came in by card 2 is dropped here; with
    // m_cardIndex 0 both pass.
    if (m_stopRequest || (m_cardIndex != 0 && step.interfaceIndex != m_cardIndex))
        return true;
    // OnDatagram may call Send or Close, which lock the mutex themselves. The length and sender
    // are in the local step, so they stay valid without it.
    lock.unlock();
    OnDatagram(m_rx.Data(), step.length, step.sender);
    return true;
}

#include "logger/tcUdpMcast.h"

#include "common/core/TextHelpers.h"

#include "common/core/SharedHelpers.h"
#include "common/core/tcScopedLock.h"
#include "common/core/tcString.h"
#include "common/os/OsTime.h"
#include "common/os/tcThread.h"

#include <cerrno>
#include <chrono>
#include <mutex>

namespace {

constexpr uint32_t kBindRetryMs = 1000;
constexpr uint32_t kStopPollMs = 10; // how often a bind retry looks at the stop flag
constexpr uint32_t kPassPauseMs = 100;
constexpr int kSelectTimeoutMs = 1000;
constexpr int kTosClass = 0;
constexpr int64_t kDropReportIntervalMs = 10000;

} // namespace

tcUdpMcast::tcUdpMcast(const char* name, const uint32_t* context)
    : m_report(context != nullptr), m_name(name != nullptr ? name : ""),
      m_dropReports(kDropReportIntervalMs)
{}

tcUdpMcast::~tcUdpMcast()
{
    stop_rx();
    close();
}

bool tcUdpMcast::is_open() const
{
    tcScopedLock lock(m_mutex);
    return m_open;
}

int tcUdpMcast::setup(uint32_t interfaceAddress, uint32_t group, uint16_t port, int priority,
                      bool sendOnly)
{
    // A socket that only sends has nobody waiting on it; a receive thread would.
    if (sendOnly)
        stop_rx();
    tcScopedLock lock(m_mutex);
    m_group = group;
    m_port = port;
    m_interface = interfaceAddress;
    if (sendOnly) {
        if (open(nullptr) != 0)
            m_report("Socket failed to bind for sending \"%s\"\n", m_name.c_str());
        return 0;
    }
    if (!m_rxThread) {
        m_rxThread =
            std::make_unique<tcRxThrd>(m_name.c_str(), priority, kRxStackSize,
                                       [this](const tcRxThrd& thread) { receive_loop(thread); });
        if (m_rxThread->start() != 0)
            m_rxThread.reset();
    }
    return 0;
}

void tcUdpMcast::close_socket_locked()
{
    m_rx.Close();
}

void tcUdpMcast::close()
{
    tcScopedLock lock(m_mutex);
    if (!m_open)
        return;
    m_report("Closing \"%s\"\n", m_name.c_str());
    m_open = false;
    m_group = 0;
    close_socket_locked();
}

void tcUdpMcast::stop_rx()
{
    if (!m_rxThread)
        return;
    m_report("Shutting down thread \"%s\"\n", m_rxThread->get_name().c_str());
    m_rxThread->stop();
    {
        tcScopedLock lock(m_mutex);
        m_rx.Wake();
    }
    m_rxThread->wait_finished();
    m_report("Shut down thread \"%s\"\n", m_rxThread->get_name().c_str());
    m_rxThread.reset();
}

int tcUdpMcast::open(const tcRxThrd* thread)
{
    std::unique_lock<tcMutex> lock(m_mutex);
    // Reopening keeps the group: forgetting it here would make every second setup fail.
    if (m_open) {
        m_report("Closing \"%s\"\n", m_name.c_str());
        m_open = false;
    }
    close_socket_locked();
    if (m_group == 0)
        return -1;
    tcMcastSocket* const socket = m_rx.Open();
    if (socket == nullptr) {
        m_report("Invalid Socket\n");
        return -1;
    }
    static_cast<void>(socket->SetReuseAddress(true));
    static_cast<void>(socket->SetBufferSizes(kSocketBufferSize, kSocketBufferSize));
    // Without the count, datagrams lost in a flood would go unnoticed.
    if (!socket->SetDropCount(true))
        m_report("Error: UDP setsockopt SO_RXQ_OVFL failed\n");
    m_socketDrops = 0;
    if (thread != nullptr && !bind_with_retries(*thread, lock)) {
        m_rx.Close();
        return -1;
    }
    if (!socket->JoinGroup(m_group, m_interface)) {
        m_report("%s (mcast: %s) Error: UDP group membership error\n", m_name.c_str(),
                 Ipv4ToStr(m_group).c_str());
        m_rx.Close();
        return -1;
    }
    m_report("%s interface IP = %s\n", m_name.c_str(), Ipv4ToStr(m_interface).c_str());
    set_send_options();
    m_open = true;
    return 0;
}

// The group, not the card's address, is bound: on Linux a socket bound to a unicast address
// receives no multicast, and the group keeps other traffic to the port out. The lock is let go
// between attempts, so the owner is not held up for the seconds they may take; each attempt takes
// the group and port as they are then.
bool tcUdpMcast::bind_with_retries(const tcRxThrd& thread, std::unique_lock<tcMutex>& lock)
{
    tcMcastSocket* const socket = m_rx.Socket();
    for (int left = kBindAttempts; left > 0 && m_group != 0 && !thread.stopping(); --left) {
        if (socket->Bind(m_group, m_port))
            return true;
        m_report("%s Socket bind failed, error %d attempting to bind to IP %s, retrying, %d "
                 "attempts left.\n",
                 m_name.c_str(), socket->LastError(), Ipv4ToStr(m_group).c_str(), left);
        lock.unlock();
        for (uint32_t waited = 0; left > 1 && waited < kBindRetryMs && !thread.stopping();
             waited += kStopPollMs)
            os_sleep(kStopPollMs);
        lock.lock();
    }
    m_report("%s Error: UDP Socket bind: %d", m_name.c_str(), thread.stopping() ? 1 : 0);
    return false;
}

// Failures here are reported and otherwise ignored: reception works without them.
void tcUdpMcast::set_send_options()
{
    tcMcastSocket* const socket = m_rx.Socket();
    if (!socket->SetMulticastInterface(m_interface))
        m_report("Error: UDP setsockopt IP_MULTICAST_IF failed");
    if (!socket->SetMulticastTtl(kMulticastTtl))
        m_report("Error: UDP setsockopt IP_MULTICAST_TTL failed");
    if (!socket->SetTos(kTosClass << 5))
        m_report("Error: UDP setsockopt TOS\n");
    if (!socket->SetMulticastLoop(true))
        m_report("Error: UDP setsockopt IP_MULTICAST_LOOP.");
}

void tcUdpMcast::receive_loop(const tcRxThrd& thread)
{
    while (!thread.stopping()) {
        receive_pass(thread);
        if (!thread.stopping())
            os_sleep(kPassPauseMs);
    }
}

void tcUdpMcast::report_read_error(int error) const
{
    m_report("%s: Error Reading on UDP socket %d - port %d, Error Code: %d.\n", m_name.c_str(),
             m_rx.Socket()->Descriptor(), m_port, error);
}

void tcUdpMcast::note_drops(uint32_t dropped)
{
    // The count wraps like the system's own.
    m_unreportedDrops += static_cast<uint32_t>(dropped - m_socketDrops);
    m_socketDrops = dropped;
    uint64_t heldBack = 0;
    const int64_t nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now().time_since_epoch())
                              .count();
    if (m_unreportedDrops == 0 || !m_dropReports.Allow(0, nowMs, heldBack))
        return;
    m_report("%s: %llu datagrams dropped by the system: the receive buffer was full\n",
             m_name.c_str(), static_cast<unsigned long long>(m_unreportedDrops));
    m_unreportedDrops = 0;
}

void tcUdpMcast::receive_pass(const tcRxThrd& thread)
{
    std::unique_lock<tcMutex> lock(m_mutex);
    if (!m_open) {
        lock.unlock();
        if (open(&thread) != 0)
            return;
        lock.lock();
    }
    while (m_open && !thread.stopping()) {
        const tcDatagramReceiver::tcStep step = m_rx.Next(lock, kSelectTimeoutMs);
        if (!m_open || thread.stopping())
            return;
        switch (step.status) {
        case tcDatagramReceiver::teStep::Closed:
        case tcDatagramReceiver::teStep::Idle:
        case tcDatagramReceiver::teStep::WaitFailed:
            return;
        case tcDatagramReceiver::teStep::ReceiveFailed:
            report_read_error(step.error);
            return;
        case tcDatagramReceiver::teStep::Oversized:
            // Reported as a receive error, but the datagram is gone already, so reception goes
            // on without the pause that a failing socket gets.
            report_read_error(step.error);
            break;
        case tcDatagramReceiver::teStep::Nothing:
            break;
        case tcDatagramReceiver::teStep::Datagram:
            note_drops(step.dropped);
            lock.unlock();
            rx_packet(m_rx.Data(), step.length, step.sender);
            lock.lock();
            break;
        }
    }
}

#pragma once

#include "common/platform/McastSocket.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <thread>
#include <vector>

// This thread's CPU time so far, in seconds.
inline double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The natural limit of a multicast receiver: a plain socket joined to the group on the loopback
// card, with the given buffer, that only counts what arrives, on a thread of its own, and keeps
// that thread's CPU time.
class tcPlainCounter
{
public:
    tcPlainCounter(uint32_t group, uint16_t port, int bufferBytes, size_t datagramBytes)
        : m_buffer(datagramBytes)
    {
        constexpr uint32_t kLoopback = 0x7F000001;
        const bool ready = m_socket.Open() && m_socket.SetReuseAddress(true) &&
                           m_socket.SetBufferSizes(bufferBytes, bufferBytes) &&
                           m_socket.Bind(group, port) && m_socket.JoinGroup(group, kLoopback);
        if (ready)
            m_thread = std::thread([this] { Count(); });
    }
    ~tcPlainCounter()
    {
        m_stop.store(true);
        m_socket.Wake();
        if (m_thread.joinable())
            m_thread.join();
    }
    tcPlainCounter(const tcPlainCounter&) = delete;
    tcPlainCounter& operator=(const tcPlainCounter&) = delete;

    bool Ready() const { return m_thread.joinable(); }
    int Received() const { return m_received.load(); }
    double CpuSeconds() const { return m_cpu.load(); }

private:
    void Count()
    {
        const double start = ThreadCpuSeconds();
        while (!m_stop.load()) {
            if (m_socket.WaitReadable(100) != tcMcastSocket::teWait::Readable)
                continue;
            while (m_socket.Receive(m_buffer.data(), m_buffer.size()).status ==
                   tcMcastSocket::teReceive::Datagram)
                ++m_received;
            m_cpu.store(ThreadCpuSeconds() - start);
        }
    }

    tcMcastSocket m_socket;
    std::vector<uint8_t> m_buffer;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_received{0};
    std::atomic<double> m_cpu{0};
    std::thread m_thread;
};

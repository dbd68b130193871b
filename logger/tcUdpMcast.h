#pragma once

#include "common/core/tcErrorReport.h"
#include "common/core/tcRateLimiter.h"
#include "common/os/tcFunctionThread.h"
#include "common/os/tcMutex.h"
#include "common/platform/DatagramReceiver.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

// A UDP socket that joins one IPv4 multicast group on one card and port. In receive mode a
// receive thread opens it lazily, retrying until the card and port are usable, and hands every
// datagram to rx_packet. Addresses are in host order.
//
// Threads: setup, close, stop_rx and destruction come from the owner's thread; rx_packet runs on
// the receive thread without the lock, so it may take other locks. Datagrams the system drops
// because the receive thread falls behind are counted and reported, at most once an interval. A
// subclass whose rx_packet uses its own members calls stop_rx in its destructor, before those
// members go.
class tcUdpMcast
{
public:
    static constexpr size_t kRxBufferSize = 2000;
    static constexpr int kSocketBufferSize = 0x100000;
    static constexpr int kBindAttempts = 10;
    static constexpr int kMulticastTtl = 8;
    static constexpr size_t kRxStackSize = 0x8000;

    // `context` is the caller's diagnostic category; with null, nothing is reported.
    tcUdpMcast(const char* name, const uint32_t* context);
    virtual ~tcUdpMcast();
    tcUdpMcast(const tcUdpMcast&) = delete;
    tcUdpMcast& operator=(const tcUdpMcast&) = delete;

    // Forgets the group, so the receive thread cannot open the socket again until the next setup.
    virtual void close();
    // Keeps the addresses, then either opens at once (send-only: no bind, and a receive thread is
    // ended first) or starts the receive thread unless one runs; that thread opens the socket
    // itself. Returns 0.
    virtual int setup(uint32_t interfaceAddress, uint32_t group, uint16_t port, int priority,
                      bool sendOnly);
    // One received datagram of at least one byte, at most kRxBufferSize; `sender` is the peer's
    // address. Called on the receive thread only.
    virtual void rx_packet(const uint8_t* data, size_t length, uint32_t sender) = 0;
    // Ends the receive thread and waits for it; never call it from rx_packet.
    virtual void stop_rx();

    bool is_open() const;
    const std::string& name() const { return m_name; }

protected:
    // Writes one diagnostic through LogError when the object has a context.
    const tcErrorReport m_report;

private:
    using tcRxThrd = tcFunctionThread;

    // Opens, binds (with a receive thread) and joins. 0, or -1 when it failed.
    int open(const tcRxThrd* thread);
    [[nodiscard]] bool bind_with_retries(const tcRxThrd& thread, std::unique_lock<tcMutex>& lock);
    void set_send_options();
    void close_socket_locked();
    void receive_loop(const tcRxThrd& thread);
    void receive_pass(const tcRxThrd& thread);
    void report_read_error(int error) const;
    // Reports what the socket's drop count `dropped` adds to the last one, at most once an
    // interval; what is held back is told in the next report.
    void note_drops(uint32_t dropped);

    std::string m_name;
    mutable tcMutex m_mutex; // guards the socket, the addresses and the flag below
    tcDatagramReceiver m_rx{kRxBufferSize};
    uint32_t m_group = 0;
    uint32_t m_interface = 0;
    uint16_t m_port = 0;
    bool m_open = false;
    uint32_t m_socketDrops = 0;     // the open socket's drop count so far
    uint64_t m_unreportedDrops = 0; // dropped datagrams not yet reported
    tcRateLimiter m_dropReports;
    std::unique_ptr<tcRxThrd> m_rxThread;
};

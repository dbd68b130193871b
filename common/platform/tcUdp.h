#pragma once

#include "common/core/tcErrorReport.h"
#include "common/os/tcFunctionThread.h"
#include "common/os/tcMutex.h"
#include "common/platform/DatagramReceiver.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// A UDP socket bound to one local card and port that sends to any address and, unless built
// without one, runs a receive thread handing every datagram to OnDatagram. Broadcast and address
// reuse are on and both socket buffers are 1 MiB. Addresses and ports are in host order.
//
// Binding to a card: Linux gives a socket bound to a card's unicast address no broadcasts, so the
// socket binds the wildcard address on the port and keeps only datagrams that arrived on the card
// holding the given address; it also sends unicast and limited broadcasts out of that card.
// Address 0 means every card. A card that does not hold the address fails the bind attempt, so a
// card that comes up late is waited for as long as the attempts last.
//
// Threads: Open, Close, Send, GetPort and SetPort may come from any thread, the receive callback
// included; StopRxThrd and destruction come from the owner's thread, never from the callback. The
// lock is never held while the receive thread waits or while OnDatagram runs. A subclass whose
// OnDatagram uses its own members calls StopRxThrd in its destructor, before those members go.
class tcUdp
{
public:
    static constexpr size_t kRxBufferSize = 2000;
    static constexpr int kSocketBufferSize = 0x100000;
    static constexpr int kDefaultBindAttempts = 10;
    static constexpr uint32_t kBindRetryMs = 1000;
    static constexpr size_t kRxStackSize = 0x8000;

    // `name` names the receive thread and prefixes every error text. With `errorLog` errors go to
    // LogError; without it, send and receive errors are printed on standard output and the others
    // are not reported. Nothing is opened yet.
    tcUdp(const char* name, bool errorLog, bool noRxThread);
    virtual ~tcUdp();
    tcUdp(const tcUdp&) = delete;
    tcUdp& operator=(const tcUdp&) = delete;

    // Closes what is open, then binds the card holding `address` (0: every card) on `port` (0: a
    // port the system chooses), trying the bind attempts one second apart and, when the fallback
    // is on, once more on every card. Holds the lock throughout, so it may block for the seconds
    // the attempts take. Starts the receive thread on the first success. 0 on success, -2 when no
    // socket could be created, -3 when no bind succeeded.
    [[nodiscard]] int Open(uint32_t address, uint16_t port, int priority);
    // The bytes sent: 0 without sending while closed, -1 (or a short count) on a reported error.
    int Send(uint32_t address, uint16_t port, const void* data, size_t length);
    // Closes the socket; the receive thread stays and idles until the next Open.
    void Close();
    // Ends the receive thread and waits for it; only asks for the stop when there is none.
    virtual void StopRxThrd();

    [[nodiscard]] bool IsOpen() const;
    // The bound local port while open, else 0.
    [[nodiscard]] uint16_t GetPort() const;
    // The port the owner sends to. Open sets it to the bound port asked for while it is still 0.
    void SetPort(uint16_t port);
    [[nodiscard]] uint16_t GetPeerPort() const;

    // Replaces the number of bind attempts before the fallback (10); 0 goes to it at once.
    void SetBindAttempts(int attempts);
    // Whether a bind that failed every attempt is tried once more on every card (the default).
    // Off, such an Open fails with -3 instead of listening beyond the chosen card.
    void SetFallbackToAny(bool on);

    [[nodiscard]] const std::string& GetName() const { return m_name; }

protected:
    // One received datagram of 1 to kRxBufferSize bytes from `sender`, on the receive thread,
    // without the lock: it may call Send, Close or Open. Datagrams too large for the buffer are
    // reported and dropped, never delivered cut.
    virtual void OnDatagram(const uint8_t* data, size_t length, uint32_t sender) = 0;

private:
    using tcRxThrd = tcFunctionThread;

    // 0, or the error number of the failed attempt.
    [[nodiscard]] int BindAttempt(uint32_t address, uint16_t port);
    [[nodiscard]] int BindWithRetries(uint32_t address, uint16_t port);
    void CloseSocketLocked();
    void ReceiveLoop(const tcRxThrd& thread);
    // Waits for and takes one datagram; false when the loop should pause before the next.
    bool ReceiveOne(const tcRxThrd& thread);

    const std::string m_name;
    const tcErrorReport m_report;
    const bool m_noRxThread;
    std::atomic<bool> m_stopRequest{false};

    mutable tcMutex m_mutex; // guards everything below
    tcDatagramReceiver m_rx{kRxBufferSize};
    bool m_open = false;
    unsigned m_cardIndex = 0; // 0 accepts datagrams from every card
    uint16_t m_bindPort = 0;
    uint16_t m_peerPort = 0;
    uint16_t m_boundPort = 0;
    int m_bindAttempts = kDefaultBindAttempts;
    bool m_fallbackToAny = true;
    std::unique_ptr<tcRxThrd> m_rxThread;
};

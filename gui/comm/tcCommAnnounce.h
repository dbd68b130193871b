#pragma once

#include "common/core/AnnounceMessages.h"
#include "common/core/LogDatagram.h"
#include "common/platform/DatagramReceiver.h"

#include <QMutex>
#include <QObject>
#include <QString>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class tcNicChoice;
class tcCommAnnounce;

// The receive thread of one channel.
class tcCommThrd : public QThread
{
public:
    explicit tcCommThrd(tcCommAnnounce* owner) : m_owner(owner) {}

protected:
    void run() override;

private:
    tcCommAnnounce* m_owner;
};

// Waits of a channel in milliseconds; the defaults are the program's, tests pass short ones.
struct tcCommTimings
{
    int waitMs = 3000;           // longest wait for one datagram
    int silenceReopenMs = 10000; // a group member silent this long opens its socket anew
    int retryMs = 100;           // pause after a failed open or a lost socket
};

// The 32-bit value with its bytes in reverse order.
constexpr uint32_t ByteSwap32(uint32_t value)
{
    return (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
}

// One UDP channel of the desktop program beside its unit links: the units' announcements, their
// meter datagrams, or the system log that the logger relays on loopback. A receive thread opens
// the socket (retrying until it can), validates what arrives and hands it on; the announcement
// channel also sends the routing requests, the ping call and the program's own log lines.
//
// Threads: construction, SetMeterSink, Configure or Init, and destruction on the GUI thread, in
// that order; Stop, the senders and GetOtherSystemIds on any thread once configured. The signals
// and the meter sink are called on the receive thread under the channel's lock, so that nothing is
// handed on once Stop has returned; the lock is recursive, so a sink or a directly connected slot
// may send on the same channel.
//
// Ownership: every `uchar*` of a signal is a new[] copy that belongs to the one receiver of that
// signal, which frees it with delete[]; with no receiver connected no copy is made. A queued
// receiver must outlive the events queued to it, or their copies leak.
//
// Addresses are IPv4 in host order.
class tcCommAnnounce : public QObject
{
    Q_OBJECT

public:
    enum teMode : int {
        kModeGroup = 0,    // a member of a multicast group on the chosen network card
        kModeLoopback = 1, // a listener on 127.0.0.1
    };

    // The units announce themselves on the group that carries the system log.
    static constexpr uint32_t kAnnounceGroup = LogDatagram::kGroup;
    static constexpr uint16_t kAnnouncePort = 52000;
    static constexpr uint32_t kMeterGroup = 0xEE262627; // 238.38.38.39
    static constexpr uint16_t kMeterPort = 52002;
    // Where the logger relays the system log.
    static constexpr uint32_t kLoopbackAddress = LogDatagram::kRelayAddress;

    static constexpr size_t kRxBufferSize = 2000;
    static constexpr int kGroupReceiveBuffer = 0x1300000;
    static constexpr int kMulticastTtl = 38;

    // Receives a meter datagram, on the receive thread.
    using tfMeterSink = std::function<void(const uint8_t* data, int length)>;

    explicit tcCommAnnounce(uint16_t systemId, const tcCommTimings& timings = {});
    // Ends the receive thread without waiting out its wait or pause, then closes the socket.
    ~tcCommAnnounce() override;
    tcCommAnnounce(const tcCommAnnounce&) = delete;
    tcCommAnnounce& operator=(const tcCommAnnounce&) = delete;

    // Where meter datagrams go; set before Init. Without one they are dropped.
    void SetMeterSink(tfMeterSink sink);
    // Stores what the channel is, without a socket or thread: what Dispatch does with a datagram
    // follows from it. `address` is dotted text; text that is no address gives 255.255.255.255.
    void Configure(const char* address, uint16_t port, teMode mode);
    // A group member binds to and sends on the network card `nic` names, taken now and whenever
    // it changes, for its next open; `nic` must outlive the channel. Call before Init; without it
    // the system picks the card.
    void FollowNetworkCard(const tcNicChoice& nic);
    // Configure, then starts the receive thread; once, after the signals are connected.
    void Init(const char* address, uint16_t port, teMode mode);
    // Nothing is handed on or sent from now on, also after the socket is opened anew.
    void Stop();
    // The socket is set up and datagrams are handed on.
    [[nodiscard]] bool IsOpen() const;

    // The senders go to the channel's address and port (SendLoggerMessage: to its address at
    // LogDatagram::kSystemPort) only while the channel is open. Each returns true when the whole
    // datagram was sent.

    // The header goes out with its checksum computed over its other seven words.
    bool SendAnnounce(tcAnnounceHeader header, const std::vector<uint8_t>& body);
    bool SendConnectRequest(uint32_t dstId, uint32_t srcId);
    bool SendLockRequest(uint32_t dstId, bool lock);
    bool SendSalvoFire(uint16_t salvo);
    bool SendPingCall();
    // At most LogDatagram::kMaxText characters of `text` and a NUL, after the log datagram's
    // header; a null text sends nothing.
    bool SendLoggerMessage(const char* text);

    // The ids of other Trell systems heard on the announcement group, in order of first hearing.
    [[nodiscard]] std::vector<uint16_t> GetOtherSystemIds() const;

    // Validates one received datagram and hands it on by the channel's kind; the receive thread
    // calls it for every datagram while open. Public so that datagrams can be handled without a
    // socket. Datagrams longer than kRxBufferSize are dropped.
    void Dispatch(const uint8_t* data, size_t length);

signals:
    void sig_announce_message(ushort packetType, uchar* data, int length);
    void sig_announce_message_pingCall(uchar* data, int length, ushort word8);
    // `data` holds `length` bytes of text and one NUL after them.
    void sig_logger_message(ushort word2, ushort word4, uchar* data, int length);

private:
    friend class tcCommThrd;

    enum class teKind {
        LogRelay,
        Announce,
        Meter,
        Unprocessed,
    };

    void RunReceiver();
    [[nodiscard]] bool OpenSocket();
    void ReceiveLoop();
    void CloseSocket();
    // Sleeps retryMs, or less when the channel is being destroyed.
    void Pause();
    [[nodiscard]] bool SendDatagram(uint32_t address, uint16_t port,
                                    const std::vector<uint8_t>& datagram);
    // A request of this program: its own system id, word 7 0xFFFD, word 8 0xFFFE.
    bool SendRequest(uint16_t packetType, const std::vector<uint8_t>& body);

    void DispatchAnnounce(const uint8_t* data, size_t length);
    void DispatchLogRelay(const uint8_t* data, size_t length);
    [[nodiscard]] bool IsOwnSystem(uint16_t systemId) const;

    const uint16_t m_systemId;
    const tcCommTimings m_timings;
    uint32_t m_address = 0;
    uint16_t m_port = 0;
    teMode m_mode = kModeGroup;
    teKind m_kind = teKind::Unprocessed;

    mutable QMutex m_mutex{QMutex::Recursive}; // guards what follows, up to the closing flag
    // Its socket is opened and closed only by the receive thread or the destructor.
    tcDatagramReceiver m_rx{kRxBufferSize};
    bool m_open = false;
    bool m_stopped = false;
    QString m_cardAddress; // the network card's address as the application gives it
    std::vector<uint16_t> m_otherSystemIds;
    tfMeterSink m_meterSink;

    std::atomic<bool> m_closing{false};
    std::mutex m_pauseMutex;
    std::condition_variable m_pauseWake;
    std::unique_ptr<tcCommThrd> m_thread;
};

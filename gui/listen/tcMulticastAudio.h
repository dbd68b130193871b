#pragma once

#include "common/core/tcRateLimiter.h"
#include "common/platform/DatagramReceiver.h"
#include "gui/listen/RtpPacket.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QMutex>
#include <QObject>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <cstdint>
#include <memory>

class tcMulticastAudio;

// The receive thread of one listen stream.
class tcAudioThrd : public QThread
{
public:
    explicit tcAudioThrd(tcMulticastAudio& owner) : m_owner(owner) {}

protected:
    void run() override;

private:
    tcMulticastAudio& m_owner;
};

// Receives the RTP stream a unit multicasts for the listen monitor on a thread of its own and
// hands every audio payload, without its header, to whoever is connected (queued, to the GUI
// thread). Datagrams under 12 bytes or over 2000, of another version or payload type, or with
// contributing sources or an extension are dropped; gaps in the sequence are traced. Traces of
// a failure that repeats are let through once a second with the count held back.
//
// Threads: Start, the counts and destruction belong to the owner's thread; the signal comes from
// the receive thread. The destructor wakes the thread's wait and lets it close the socket.
class tcMulticastAudio : public QObject
{
    Q_OBJECT

public:
    static constexpr size_t kMaxDatagram = 2000;
    static constexpr int kReceiveBufferBytes = 19922944;
    static constexpr int kRetryMs = 100;
    static constexpr int kWaitMs = 3000;
    static constexpr int kTimeToLive = 38;

    // What the receiver did with the datagrams so far.
    struct tcCounts
    {
        uint64_t passed = 0;
        uint64_t small = 0;
        uint64_t foreign = 0;   // wrong version or payload type
        uint64_t extended = 0;  // contributing sources or an extension
        uint64_t oversized = 0; // over kMaxDatagram bytes
        uint64_t missing = 0;   // sequence numbers skipped
    };

    tcMulticastAudio();
    ~tcMulticastAudio() override;
    tcMulticastAudio(const tcMulticastAudio&) = delete;
    tcMulticastAudio& operator=(const tcMulticastAudio&) = delete;

    // Starts receiving the group (host order) on the port, joined on the card holding
    // `cardAddress` (0: the card the system routes the group to). False, and nothing started,
    // when the group is not a multicast address or a receiver runs already.
    [[nodiscard]] bool Start(uint32_t group, uint16_t port, uint16_t payloadType,
                             uint32_t cardAddress);
    // Whether the socket is bound and has joined the group.
    bool IsOpen() const;
    tcCounts Counts() const;

signals:
    // One payload of interleaved 24-bit big-endian samples; any length, 0 included.
    void sig_audio_data(QByteArray payload);

private:
    friend class tcAudioThrd;

    void Run();
    [[nodiscard]] bool OpenSocket();
    void ReadPackets();
    void CheckPacket(const uint8_t* data, size_t length);
    // A trace line of `kind`, at most one a second for each kind.
    void Trace(int kind, const char* text);

    std::atomic<bool> m_stop{false};
    std::unique_ptr<tcAudioThrd> m_thread;

    // Guards everything below. The receive thread holds it but while it waits.
    mutable QMutex m_mutex;
    QWaitCondition m_stopped;
    tcDatagramReceiver m_rx{kMaxDatagram};
    bool m_open = false;
    uint32_t m_group = 0;
    uint32_t m_card = 0;
    uint16_t m_port = 0;
    uint16_t m_payloadType = 0;
    tcRtpSequence m_sequence;
    tcCounts m_counts;
    tcRateLimiter m_traces{1000};
    QElapsedTimer m_clock;
};

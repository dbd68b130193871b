/*
 * Receives a multicast RTP stream on a thread of its own and emits the payload of each accepted
 * datagram. The thread opens the socket, reads until it is stopped or an error occurs, and tries
 * again after a pause. It works under m_mutex, which also guards the state read by IsOpen and
 * Counts, and gives it up while a payload is emitted. Refused datagrams and gaps are counted, and
 * their messages pass a limiter.
 */
#include "gui/listen/tcMulticastAudio.h"

#include <QDebug>

#include <cstdio>

namespace {

// Keys for the limiter in Trace, one for each kind of message.
enum teTrace {
    kTraceOpen,
    kTraceSmall,
    kTraceForeign,
    kTraceExtended,
    kTraceOversized,
    kTraceGap,
    kTraceReceive,
};

bool IsMulticast(uint32_t address)
{
    return (address >> 28) == 0xE;
}

} // namespace

// The thread works on its owner's members, so the owner has to outlive it; the owner's destructor
// waits for that reason.
void tcAudioThrd::run()
{
    m_owner.Run();
}

tcMulticastAudio::tcMulticastAudio()
{
    // Started before any thread exists, because Trace reads the elapsed time from it.
    m_clock.start();
}

tcMulticastAudio::~tcMulticastAudio()
{
    {
        QMutexLocker lock(&m_mutex);
        m_open = false;
        m_stop = true;
        // The thread may be waiting in the receiver or in the retry pause, so both are woken.
        m_rx.Wake();
        m_stopped.wakeAll();
    }
    // Waits with the lock released, since Run needs it to get out of its loop.
    if (m_thread)
        m_thread->wait();
    m_rx.Close();
}

bool tcMulticastAudio::Start(uint32_t group, uint16_t port, uint16_t payloadType,
                             uint32_t cardAddress)
{
    // The thread object is kept until destruction, so a second Start is refused: one object serves
    // one stream.
    if (m_thread || !IsMulticast(group))
        return false;
    {
        QMutexLocker lock(&m_mutex);
        m_group = group;
        m_port = port;
        m_payloadType = payloadType;
        m_card = cardAddress;
    }
    m_stop = false;
    m_thread = std::make_unique<tcAudioThrd>(*this);
    m_thread->setObjectName(QStringLiteral("tcAudioThrd"));
    m_thread->start(QThread::NormalPriority);
    return true;
}

bool tcMulticastAudio::IsOpen() const
{
    QMutexLocker lock(&m_mutex);
    return m_open;
}

tcMulticastAudio::tcCounts tcMulticastAudio::Counts() const
{
    QMutexLocker lock(&m_mutex);
    return m_counts;
}

void tcMulticastAudio::Run()
{
    QMutexLocker lock(&m_mutex);
    while (!m_stop) {
        // A successful open goes straight on to reading; a failed open, or a return from
        // ReadPackets, leads to the pause below.
        if (m_open)
            ReadPackets();
        else if (OpenSocket())
            continue;
        // The wait releases the mutex, so the getters and the destructor can get in, and the
        // destructor can end the pause early.
        if (!m_stop)
            m_stopped.wait(&m_mutex, kRetryMs);
    }
    m_open = false;
    m_rx.Close();
}

bool tcMulticastAudio::OpenSocket()
{
    m_open = false;
    tcMcastSocket* socket = m_rx.Open();
    if (socket == nullptr) {
        Trace(kTraceOpen, "Multicast audio socket error");
        return false;
    }
    // A failure of these two settings is ignored, as the socket can still receive without them.
    static_cast<void>(socket->SetReuseAddress(true));
    static_cast<void>(socket->SetBufferSizes(kReceiveBufferBytes, kReceiveBufferBytes));
    // Binding the group keeps other traffic to the port out; the card is named by the join.
    if (!socket->Bind(m_group, m_port)) {
        const QByteArray text = QByteArrayLiteral("Multicast audio socket bind failed ") +
                                QByteArray::number(socket->LastError());
        Trace(kTraceOpen, text.constData());
        // Closed again, so that the next try starts afresh.
        m_rx.Close();
        return false;
    }
    // Without membership the group's datagrams may never reach this host, so a failed join counts
    // as a failed open.
    if (!socket->JoinGroup(m_group, m_card)) {
        Trace(kTraceOpen, "Multicast audio group membership error");
        m_rx.Close();
        return false;
    }
    // Time to live and outgoing interface affect only sending, so a failure is logged and the
    // socket is kept.
    if (!socket->SetMulticastTtl(kTimeToLive))
        qDebug("Multicast audio time to live error");
    if (!socket->SetMulticastInterface(m_card))
        qDebug("Multicast audio interface assign [%u.%u.%u.%u] error", m_card >> 24,
               (m_card >> 16) & 0xFF, (m_card >> 8) & 0xFF, m_card & 0xFF);
    m_open = true;
    return true;
}

void tcMulticastAudio::ReadPackets()
{
    while (!m_stop) {
        const tcDatagramReceiver::tcStep step = m_rx.Next(m_mutex, kWaitMs);
        // The stop request may have come in during the call, so it is checked before the step is
        // used.
        if (m_stop)
            return;
        switch (step.status) {
        case tcDatagramReceiver::teStep::Datagram:
            CheckPacket(m_rx.Data(), step.length);
            break;
        case tcDatagramReceiver::teStep::Oversized:
            ++m_counts.oversized;
            Trace(kTraceOversized, "Multicast audio datagram over 2000 bytes dropped");
            break;
        case tcDatagramReceiver::teStep::Nothing:
        case tcDatagramReceiver::teStep::Idle:
            break;
        case tcDatagramReceiver::teStep::Closed:
            // Makes Run open a new socket after the pause.
            m_open = false;
            return;
        case tcDatagramReceiver::teStep::WaitFailed:
        // m_open stays true here, so after the pause Run reads on from the same receiver instead
        // of opening another.
        case tcDatagramReceiver::teStep::ReceiveFailed: {
            uint64_t held = 0;
            if (m_traces.Allow(kTraceReceive, m_clock.elapsed(), held))
                std::printf("Error Reading on UDP socket %d - %d, Error Code: %d.\n",
                            m_rx.Socket() != nullptr ? m_rx.Socket()->Descriptor() : -1, m_port,
                            step.error);
            return;
        }
        }
    }
}

void tcMulticastAudio::CheckPacket(const uint8_t* data, size_t length)
{
    tcRtpHeader header;
    switch (CheckRtpPacket(data, length, m_payloadType, header)) {
    case teRtpVerdict::Short:
        ++m_counts.small;
        Trace(kTraceSmall, "Error small multicast audio packet received");
        return;
    case teRtpVerdict::WrongVersionOrType: {
        ++m_counts.foreign;
        const QByteArray text =
            QByteArrayLiteral("Error multicast audio packet received with wrong rtp version or "
                              "payload type: Expected RTP version 2 Got RTP version ") +
            QByteArray::number(header.version) + " Expected RTP packet type " +
            QByteArray::number(m_payloadType) + " Got RTP packet type " +
            QByteArray::number(header.payloadType);
        Trace(kTraceForeign, text.constData());
        return;
    }
    case teRtpVerdict::Extended:
        ++m_counts.extended;
        Trace(kTraceExtended, "Multicast audio packet with contributing sources or an extension "
                              "dropped");
        return;
    case teRtpVerdict::Accepted:
        break;
    }
    // Only accepted datagrams get here, so a refused one shows up as a gap: if 7 is refused
    // between 6 and 8, one is counted missing.
    const uint16_t missing = m_sequence.Next(header.sequence);
    if (missing != 0) {
        m_counts.missing += missing;
        Trace(kTraceGap, "Error multicast audio skipped sequence number");
    }
    ++m_counts.passed;
    // This constructor copies the bytes, so receivers of the signal may keep the payload after the
    // buffer is reused. A datagram of just 12 bytes gives an empty payload.
    const QByteArray payload(reinterpret_cast<const char*>(data) + tcRtpHeader::kSize,
                             static_cast<int>(length - tcRtpHeader::kSize));
    // The lock is not held while the payload goes out; the buffer is ours until the next wait.
    m_mutex.unlock();
    emit sig_audio_data(payload);
    // Taken again because ReadPackets and Run go on to use the shared members and expect the lock
    // to be held.
    m_mutex.lock();
}

// When the limiter lets a message through, it also tells how many of that kind were held back, and
// the count is added to the text.
void tcMulticastAudio::Trace(int kind, const char* text)
{
    uint64_t held = 0;
    if (!m_traces.Allow(static_cast<uint64_t>(kind), m_clock.elapsed(), held))
        return;
    if (held != 0)
        qDebug("%s (%llu more held back)", text, static_cast<unsigned long long>(held));
    else
        qDebug("%s", text);
}

/*
 * Exercises the announce channel in two ways. Some tests call Configure() and feed hand-built
 * datagrams straight into Dispatch(), without a socket, and look at what came out at once. The
 * others call Init(), wait for IsOpen() and exchange real datagrams over the loopback card, with
 * signals queued to the test's event loop. In both, the group or address, port and mode decide how
 * a datagram is read: as an announcement, a log line or meter data. Signal payloads belong to the
 * receiver, so a test that connects to the signals does it through tcRecorder, which frees them.
 */
#include "gui/comm/tcCommAnnounce.h"

#include "emulator/LoopbackCard.h"
#include "emulator/tcUnitEmulator.h"
#include "gui/appbase/tcNicChoice.h"
#include "tests/support/tcDebugCapture.h"

#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QUdpSocket>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// The system id the channels under test are given; headers with another id, apart from 0xFFFF and
// 0xFFFE, count as foreign.
constexpr uint16_t kOwnSystem = 7;
// An upper limit for conditions that normally come true much sooner, not a fixed delay.
constexpr int kWaitMs = 5000;
const QString kLoopbackMac = QStringLiteral("00:00:00:00:00:00");

// Short waits, so that silence and retries happen within a test.
tcCommTimings QuickTimings()
{
    tcCommTimings timings;
    // Shorter than the silence limit, so a silent channel wakes from its wait several times before
    // the 60 ms are over.
    timings.waitMs = 20;
    timings.silenceReopenMs = 60;
    timings.retryMs = 10;
    return timings;
}

void AppendWord(QByteArray& bytes, uint16_t word)
{
    // High byte first, as the channel expects it: 0x4B37 becomes the bytes 4b 37.
    bytes.append(static_cast<char>(word >> 8));
    bytes.append(static_cast<char>(word & 0xFF));
}

// An announcement header written word by word, its checksum summed here rather than by the codec.
QByteArray Header(uint16_t type, uint16_t systemId, uint16_t word8, int checksumError = 0,
                  uint16_t headerLength = 16, uint16_t magic = 0x4B37)
{
    // Word 1 is the checksum, left 0 here and filled in below. The defaults give a valid header,
    // so a row that changes one argument tests that one check.
    uint16_t words[8] = {magic, 0, headerLength, 0, type, systemId, 0xFFFD, word8};
    unsigned sum = 0;
    for (int i = 0; i < 8; ++i)
        sum += i == 1 ? 0 : words[i];
    // The sum of the other seven words, cut to 16 bits. For type 16, system 7 and word 8 0xFFFF it
    // is 0x24B5A, stored as 0x4B5A. A checksumError of -1 wraps as unsigned and so lowers the
    // result by one.
    words[1] = static_cast<uint16_t>(sum + static_cast<unsigned>(checksumError));
    QByteArray bytes;
    for (const uint16_t word : words)
        AppendWord(bytes, word);
    return bytes;
}

QByteArray LogHeader(uint16_t word2, uint16_t word4, uint16_t systemId)
{
    // The two letters without their NUL, then three words: eight bytes in all.
    QByteArray bytes("LO");
    AppendWord(bytes, word2);
    AppendWord(bytes, word4);
    AppendWord(bytes, systemId);
    return bytes;
}

const uint8_t* Data(const QByteArray& bytes)
{
    return reinterpret_cast<const uint8_t*>(bytes.constData());
}

QByteArray Bytes(const std::vector<uint8_t>& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
}

// Sends one datagram from 127.0.0.1, multicast through the loopback card.
bool SendFromLoopback(const char* address, quint16 port, const QByteArray& datagram)
{
    QUdpSocket socket;
    // Port 0 lets the system pick a free port, so the sender never competes with the channel for
    // its own port.
    if (!socket.bind(QHostAddress(QHostAddress::LocalHost), 0))
        return false;
    // Must follow bind(), because Qt ignores the multicast interface on an unbound socket.
    socket.setMulticastInterface(LoopbackCard());
    return socket.writeDatagram(datagram, QHostAddress(QLatin1String(address)), port) ==
           datagram.size();
}

// A member of a group on the loopback card, beside the channel on the same port.
class tcGroupListener
{
public:
    tcGroupListener(const char* group, quint16 port)
    {
        // Both sharing flags are needed, since the channel binds the same port while this listener
        // holds it. Without them one of the two could not bind.
        m_ok = m_socket.bind(QHostAddress(QHostAddress::AnyIPv4), port,
                             QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint) &&
               m_socket.joinMulticastGroup(QHostAddress(QLatin1String(group)), LoopbackCard());
    }
    bool IsOk() const { return m_ok; }
    // The next datagram sent from `senderPort`, empty when none came in time. Tests running
    // beside this one send to the same groups and ports from other ports; theirs are passed over.
    QByteArray NextFrom(quint16 senderPort)
    {
        // One timer runs over the whole loop, so datagrams that are passed over do not extend the
        // wait. The remaining time is kept at 0 or above because waitForReadyRead() takes -1 as
        // waiting without limit.
        QElapsedTimer timer;
        timer.start();
        while (m_socket.hasPendingDatagrams() ||
               m_socket.waitForReadyRead(
                   static_cast<int>(std::max<qint64>(0, kWaitMs - timer.elapsed())))) {
            const QNetworkDatagram datagram = m_socket.receiveDatagram();
            if (datagram.senderPort() == senderPort)
                return datagram.data();
        }
        return {};
    }

private:
    QUdpSocket m_socket;
    bool m_ok = false;
};

// What a channel handed on through one of its signals; the payload is taken over and freed.
struct tcHanded
{
    // The data tables carry these values as int, with -1 beside them for a datagram that must not
    // be handed on.
    enum teSignal {
        Announce,
        PingCall,
        Logger,
    };
    teSignal signal = Announce;
    ushort word = 0;  // packet type, word 8, or the logger's first word
    ushort word4 = 0; // the logger's second word
    QByteArray data;  // for a log line, with the NUL after the counted bytes
    int length = 0;
};

// The one receiver of a channel's signals. Queued payloads still on their way when it goes are
// delivered first, so that none is lost.
class tcRecorder : public QObject
{
public:
    // The connection type decides when m_handed fills. Direct connections fill it before
    // Dispatch() returns; queued ones bring signals from the receive thread to the test's thread,
    // where they arrive only while its event loop runs. Either way m_handed is touched by the
    // test's thread alone and needs no lock.
    tcRecorder(tcCommAnnounce& channel, Qt::ConnectionType type)
    {
        connect(
            &channel, &tcCommAnnounce::sig_announce_message, this,
            [this](ushort packetType, uchar* data, int length) {
                Take(tcHanded::Announce, packetType, 0, data, length, length);
            },
            type);
        connect(
            &channel, &tcCommAnnounce::sig_announce_message_pingCall, this,
            [this](uchar* data, int length, ushort word8) {
                Take(tcHanded::PingCall, word8, 0, data, length, length);
            },
            type);
        connect(
            &channel, &tcCommAnnounce::sig_logger_message, this,
            [this](ushort word2, ushort word4, uchar* data, int length) {
                // One byte more than the counted length is copied, because a log line must be
                // followed by a NUL that `length` leaves out.
                Take(tcHanded::Logger, word2, word4, data, length, length + 1);
            },
            type);
    }
    // Has to happen in this body, while m_handed still exists. The QObject destructor would
    // discard the pending calls, and with them the pointers that Take() is to free.
    ~tcRecorder() override { QCoreApplication::sendPostedEvents(this, QEvent::MetaCall); }

    std::vector<tcHanded> m_handed;

private:
    void Take(tcHanded::teSignal signal, ushort word, ushort word4, uchar* data, int length,
              int size)
    {
        // Freed with delete[], so the channel has to allocate payloads with new[]. Taking
        // ownership before the copy frees the payload even if the copy throws.
        const std::unique_ptr<uchar[]> owned(data);
        m_handed.push_back(
            {signal, word, word4, QByteArray(reinterpret_cast<const char*>(data), size), length});
    }
};

// Meter datagrams as the sink received them on the receive thread.
class tcMeterRecorder
{
public:
    // The returned function keeps a pointer to this recorder, so the recorder must outlive the
    // channel. The tests declare it before the channel for that reason.
    tcCommAnnounce::tfMeterSink Sink()
    {
        return [this](const uint8_t* data, int length) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_received.append(QByteArray(reinterpret_cast<const char*>(data), length));
        };
    }
    QList<QByteArray> Received() const
    {
        // Returns a copy made under the lock, so the test can compare it while the receive thread
        // goes on appending.
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_received;
    }

private:
    mutable std::mutex m_mutex;
    QList<QByteArray> m_received;
};

// The loopback card, chosen.
class tcLoopbackCard : public tcNicChoice
{
public:
    tcLoopbackCard() { set_nic(QStringLiteral("127.0.0.1"), kLoopbackMac); }
};

quint16 FreeLoopbackPort()
{
    // The probe gives the port back when it goes out of scope, which leaves it free for the
    // channel to bind.
    QUdpSocket probe;
    if (!probe.bind(QHostAddress(QHostAddress::LocalHost), 0))
        qFatal("no loopback port to be had");
    return probe.localPort();
}

} // namespace

// Qt Test runs the private slots in the order declared. A slot ending in _data fills the table for
// its namesake, which then runs once for each row.
class tst_tcCommAnnounce : public QObject
{
    Q_OBJECT

private slots:
    void byteSwap32();
    void announceDispatch_data();
    void announceDispatch();
    void otherSystemIdsOnceInOrder();
    void logRelayDispatch_data();
    void logRelayDispatch();
    void meterAndUnprocessedDispatch();

    void announceReceived();
    void requestsSent_data();
    void requestsSent();
    void loggerMessageSent_data();
    void loggerMessageSent();
    void meterReceivedOversizedDropped();
    void logRelayReceived();
    void groupReopensAfterSilenceLoopbackNever();
    void followsNetworkCard();
    void stopEndsHandOverForGood();
    void destructionIsPrompt_data();
    void destructionIsPrompt();
};

void tst_tcCommAnnounce::byteSwap32()
{
    QCOMPARE(ByteSwap32(0x11223344u), 0x44332211u);
    QCOMPARE(ByteSwap32(0xEE262627u), 0x272626EEu);
    // Swapping twice gives the value back: 0x80000001 becomes 0x01000080 and then 0x80000001
    // again, with the top bit set on the way in.
    QCOMPARE(ByteSwap32(ByteSwap32(0x80000001u)), 0x80000001u);
}

void tst_tcCommAnnounce::announceDispatch_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<int>("signal"); // -1: nothing handed on
    QTest::addColumn<int>("word");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("debug");

    // Two items of id, length and value: 3 with two bytes 0005, and 0x53 with the three bytes "AB"
    // and NUL. Dispatch() hands them on undecoded, so the test compares bytes.
    const QByteArray body = QByteArray::fromHex("00030002000500530003414200");
    const QString invalid = QStringLiteral("Invalid announce packet header received");
    const int none = -1;
    QTest::newRow("unit announce") << Header(17, kOwnSystem, 0xFFFF) + body
                                   << int(tcHanded::Announce) << 17 << body << QString();
    QTest::newRow("unit status, word 8 0xFFFD")
        << Header(11, kOwnSystem, 0xFFFD) + body << int(tcHanded::Announce) << 11 << body
        << QString();
    QTest::newRow("to all systems 0xFFFF")
        << Header(42, 0xFFFF, 0xFFFF) + body << int(tcHanded::Announce) << 42 << body << QString();
    QTest::newRow("to all systems 0xFFFE")
        << Header(96, 0xFFFE, 0xFFFD) + body << int(tcHanded::Announce) << 96 << body << QString();
    QTest::newRow("header only") << Header(15, kOwnSystem, 0xFFFF) << int(tcHanded::Announce) << 15
                                 << QByteArray() << QString();
    // Type 16 is told apart by word 8. With 0xFFFF it is handed on like other announcements and
    // `word` is the type; with 0xFFFE, in the next row, it comes through the ping call signal and
    // `word` is word 8.
    QTest::newRow("own ping call comes back as an announcement")
        << Header(16, kOwnSystem, 0xFFFF) << int(tcHanded::Announce) << 16 << QByteArray()
        << QString();
    QTest::newRow("ping call of another desktop")
        << Header(16, kOwnSystem, 0xFFFE) + body << int(tcHanded::PingCall) << 0xFFFE << body
        << QString();
    // Word 8 is 0xFFFE as in the ping call above, but the type is 10, and this one is dropped
    // without a debug line.
    QTest::newRow("connect request of another desktop")
        << Header(10, kOwnSystem, 0xFFFE) + body << none << 0 << QByteArray() << QString();
    // A foreign system id is no error, so nothing is written to the debug output.
    QTest::newRow("other system") << Header(17, 9, 0xFFFF) + body << none << 0 << QByteArray()
                                  << QString();
    // One too high and one too low together show that the checksum must match exactly.
    QTest::newRow("checksum one too high")
        << Header(17, kOwnSystem, 0xFFFF, 1) + body << none << 0 << QByteArray() << invalid;
    QTest::newRow("checksum one too low")
        << Header(17, kOwnSystem, 0xFFFF, -1) + body << none << 0 << QByteArray() << invalid;
    // Header() sums the changed length too, so the checksum is right and the length alone causes
    // the refusal. The same holds for the magic in the next row.
    QTest::newRow("header length 12")
        << Header(17, kOwnSystem, 0xFFFF, 0, 12) + body << none << 0 << QByteArray() << invalid;
    QTest::newRow("magic K8") << Header(17, kOwnSystem, 0xFFFF, 0, 16, 0x4B38) + body << none << 0
                              << QByteArray() << invalid;
    // One byte short of the 16-byte header. This is reported with a different text from a header
    // that is complete but wrong.
    QTest::newRow("15 bytes") << Header(17, kOwnSystem, 0xFFFF).left(15) << none << 0
                              << QByteArray()
                              << QStringLiteral("Error small announce packet received");
    QTest::newRow("empty") << QByteArray() << none << 0 << QByteArray()
                           << QStringLiteral("Error small announce packet received");
    // 16 + 1985 = 2001 bytes, one more than the 2000 that meterReceivedOversizedDropped() shows to
    // be accepted. The header is valid, so the size alone makes it be dropped, and silently.
    QTest::newRow("longer than the receive buffer")
        << Header(17, kOwnSystem, 0xFFFF) + QByteArray(1985, '\0') << none << 0 << QByteArray()
        << QString();
}

void tst_tcCommAnnounce::announceDispatch()
{
    QFETCH(QByteArray, datagram);
    QFETCH(int, signal);
    QFETCH(int, word);
    QFETCH(QByteArray, body);
    QFETCH(QString, debug);

    tcCommAnnounce channel(kOwnSystem);
    // Sets what Dispatch() needs to choose how to read the datagram, without opening a socket or
    // starting to receive.
    channel.Configure("238.38.38.38", 52000, tcCommAnnounce::kModeGroup);
    tcRecorder recorder(channel, Qt::DirectConnection);
    tcDebugCapture capture;
    channel.Dispatch(Data(datagram), static_cast<size_t>(datagram.size()));

    // Compared before the early return below, so that rows with nothing handed on also prove which
    // text was written, or that none was.
    QCOMPARE(capture.Take(), debug.isEmpty() ? QStringList() : QStringList{debug});
    if (signal < 0) {
        QVERIFY(recorder.m_handed.empty());
        return;
    }
    QCOMPARE(recorder.m_handed.size(), size_t(1));
    const tcHanded& handed = recorder.m_handed.front();
    QCOMPARE(int(handed.signal), signal);
    QCOMPARE(int(handed.word), word);
    // Compared as hex so that a failure prints readable bytes.
    QCOMPARE(handed.data.toHex(), body.toHex());
    // The length counts the body alone, without the 16 header bytes.
    QCOMPARE(handed.length, body.size());
}

// Without receivers nothing is copied, so a leak checker sees nothing here either.
void tst_tcCommAnnounce::otherSystemIdsOnceInOrder()
{
    tcCommAnnounce channel(kOwnSystem);
    channel.Configure("238.38.38.38", 52000, tcCommAnnounce::kModeGroup);
    // System 9 comes three times and is listed once. The own id, the address to all systems 0xFFFE
    // and the header with the wrong checksum add nothing, which leaves 9 and 0x0102.
    const QByteArray datagrams[] = {
        Header(17, 9, 0xFFFF),
        Header(17, kOwnSystem, 0xFFFF),
        Header(16, kOwnSystem, 0xFFFE),
        Header(11, 0x0102, 0xFFFD),
        Header(17, 9, 0xFFFF),
        Header(17, 12, 0xFFFF, 1), // refused before its system id counts
        Header(17, 0xFFFE, 0xFFFF),
        Header(17, 9, 0xFFFF),
    };
    tcDebugCapture capture;
    for (const QByteArray& datagram : datagrams)
        channel.Dispatch(Data(datagram), static_cast<size_t>(datagram.size()));
    QCOMPARE(channel.GetOtherSystemIds(), (std::vector<uint16_t>{9, 0x0102}));
    // One line for the wrong checksum; the datagrams from other systems leave no trace here.
    QCOMPARE(capture.Take(),
             QStringList{QStringLiteral("Invalid announce packet header received")});
}

void tst_tcCommAnnounce::logRelayDispatch_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<bool>("handed");
    QTest::addColumn<int>("word2");
    QTest::addColumn<int>("word4");
    QTest::addColumn<QByteArray>("text"); // the bytes after the header, as the slot gets them
    QTest::addColumn<QString>("debug");

    const QByteArray line("000 \"GUI     \":01/02/2024 10:11:12.345: Logger  : [2] up");
    // The NUL sent is part of the counted length. The slot still gets one more after it, as the
    // test expects text plus NUL in each row that is handed on.
    QTest::newRow("own system, NUL counted") << LogHeader(0, 10, kOwnSystem) + line + '\0' << true
                                             << 0 << 10 << line + '\0' << QString();
    // Here the datagram ends without a NUL, so the one behind the three counted bytes has to be
    // added by the channel.
    QTest::newRow("unit line without NUL") << LogHeader(3, 4, 0xFFFF) + QByteArray("abc") << true
                                           << 3 << 4 << QByteArray("abc") << QString();
    QTest::newRow("to all systems 0xFFFE") << LogHeader(1, 2, 0xFFFE) + QByteArray("x") << true << 1
                                           << 2 << QByteArray("x") << QString();
    QTest::newRow("header only") << LogHeader(0, 10, kOwnSystem) << true << 0 << 10 << QByteArray()
                                 << QString();
    // Nothing is handed on, so the zeros for the two words are fillers that the test does not
    // compare.
    QTest::newRow("other system, silently")
        << LogHeader(0, 10, 9) + line << false << 0 << 0 << QByteArray() << QString();
    // One byte short of the eight-byte header.
    QTest::newRow("7 bytes") << LogHeader(0, 10, kOwnSystem).left(7) << false << 0 << 0
                             << QByteArray()
                             << QStringLiteral("Error small logger packet received");
    // Replaces the first two bytes and keeps the rest, so the magic is all that is wrong.
    QTest::newRow("wrong magic") << QByteArray("LP") + LogHeader(0, 10, kOwnSystem).mid(2) + line
                                 << false << 0 << 0 << QByteArray()
                                 << QStringLiteral("Invalid logger packet header received");
}

void tst_tcCommAnnounce::logRelayDispatch()
{
    QFETCH(QByteArray, datagram);
    QFETCH(bool, handed);
    QFETCH(int, word2);
    QFETCH(int, word4);
    QFETCH(QByteArray, text);
    QFETCH(QString, debug);

    tcCommAnnounce channel(kOwnSystem);
    // In loopback mode the channel reads datagrams as log lines, here on 52111 and in
    // logRelayReceived() on whatever port was free.
    channel.Configure("127.0.0.1", 52111, tcCommAnnounce::kModeLoopback);
    tcRecorder recorder(channel, Qt::DirectConnection);
    tcDebugCapture capture;
    channel.Dispatch(Data(datagram), static_cast<size_t>(datagram.size()));

    QCOMPARE(capture.Take(), debug.isEmpty() ? QStringList() : QStringList{debug});
    // Checked in both cases, so a refused line must leave the recorder empty.
    QCOMPARE(recorder.m_handed.size(), size_t(handed ? 1 : 0));
    if (!handed)
        return;
    const tcHanded& line = recorder.m_handed.front();
    QCOMPARE(int(line.signal), int(tcHanded::Logger));
    QCOMPARE(int(line.word), word2);
    QCOMPARE(int(line.word4), word4);
    QCOMPARE(line.length, text.size());
    // The payload is one byte longer than `length`: for "abc" the length is 3 and the copy holds
    // four bytes.
    QCOMPARE(line.data.toHex(), (text + '\0').toHex());
}

void tst_tcCommAnnounce::meterAndUnprocessedDispatch()
{
    const QByteArray datagram = QByteArray::fromHex("4d45000102030405");
    tcMeterRecorder meters;
    {
        // A channel without a sink must simply let the datagram go. There is no result to compare;
        // the test passes this block if Dispatch() returns.
        tcCommAnnounce unsunk(kOwnSystem);
        unsunk.Configure("238.38.38.39", 52002, tcCommAnnounce::kModeGroup);
        unsunk.Dispatch(Data(datagram), static_cast<size_t>(datagram.size()));
    }
    tcCommAnnounce meter(kOwnSystem);
    meter.SetMeterSink(meters.Sink());
    meter.Configure("238.38.38.39", 52002, tcCommAnnounce::kModeGroup);
    meter.Dispatch(Data(datagram), static_cast<size_t>(datagram.size()));
    // The sink gets the datagram whole, with no header checked or cut off, and has it before
    // Dispatch() returns.
    QCOMPARE(meters.Received(), QList<QByteArray>{datagram});

    // The meter port on the announcement group is no channel of this program.
    tcCommAnnounce stray(kOwnSystem);
    stray.SetMeterSink(meters.Sink());
    stray.Configure("238.38.38.38", 52002, tcCommAnnounce::kModeGroup);
    tcRecorder recorder(stray, Qt::DirectConnection);
    tcDebugCapture capture;
    // A valid announcement, so that it would be handed on if the group alone decided.
    const QByteArray announce = Header(17, kOwnSystem, 0xFFFF);
    stray.Dispatch(Data(announce), static_cast<size_t>(announce.size()));
    QCOMPARE(capture.Take(), QStringList{QStringLiteral("unprocessed packet for port 52002")});
    // Still the one datagram from before: the port alone does not make this a meter channel,
    // although a sink is set.
    QCOMPARE(meters.Received().size(), 1);
    QVERIFY(recorder.m_handed.empty());
}

void tst_tcCommAnnounce::announceReceived()
{
    // Declared before the channel, so it is destroyed after the channel that follows it.
    tcLoopbackCard app;
    tcUnitEmulator emulator;
    tcEmulatedTrellConfig unit;
    unit.unitId = 5;
    unit.systemId = kOwnSystem;
    QVERIFY(emulator.AddUnit(unit));

    tcCommAnnounce channel(kOwnSystem);
    tcRecorder recorder(channel, Qt::QueuedConnection);
    // Follows the card before Init(), so that the first attempt to join already has one to use.
    channel.FollowNetworkCard(app);
    channel.Init("238.38.38.38", 52000, tcCommAnnounce::kModeGroup);
    // The emulator must not announce earlier, since a datagram sent to a group before the channel
    // has joined is lost.
    QTRY_VERIFY_WITH_TIMEOUT(channel.IsOpen(), kWaitMs);
    QVERIFY(emulator.Announce(5));
    QTRY_COMPARE_WITH_TIMEOUT(recorder.m_handed.size(), size_t(1), kWaitMs);

    const tcHanded& handed = recorder.m_handed.front();
    QCOMPARE(int(handed.signal), int(tcHanded::Announce));
    QCOMPARE(int(handed.word), int(kAnnTrellAnnounce));
    // The emulator's own datagram minus its 16 header bytes is what the slot must get.
    QCOMPARE(handed.data, Bytes(emulator.AnnounceDatagram(5)).mid(16));
    tcIddK7Gui::tcTrellAnnounce announce;
    // The copied payload must decode from its first byte, which confirms that the header was
    // removed in full.
    QCOMPARE(announce.Decode(Data(handed.data), static_cast<size_t>(handed.length)), 0);
    QCOMPARE(announce.unitId, uint16_t(5));
}

void tst_tcCommAnnounce::requestsSent_data()
{
    // Selects the call in the switch of requestsSent(): 0 connect, 1 lock, 2 salvo fire, anything
    // else the ping call.
    QTest::addColumn<int>("request");
    QTest::addColumn<QByteArray>("expected");

    // Header words: magic, checksum, 16, 0, type, system 7, 0xFFFD, word 8.
    QTest::newRow("connect, disconnecting")
        << 0
        << QByteArray::fromHex("4b37 4b53 0010 0000 000a 0007 fffd fffe"
                               "0011 0004 00410203  0010 0004 0000ffff  001c 0001 00"
                               "0140 0004 00000000  0141 0001 00");
    // After the header come items of id, length in bytes and value: 0011 holds the first argument
    // in four bytes, 001c the flag in one. The checksum covers the header alone: 4b37 + 10 + c + 7
    // + fffd + fffe gives 4b55 in 16 bits.
    QTest::newRow("lock") << 1
                          << QByteArray::fromHex("4b37 4b55 0010 0000 000c 0007 fffd fffe"
                                                 "0011 0004 00410203  001c 0001 01");
    // The argument 255 travels as a two-byte value, 00ff.
    QTest::newRow("salvo fire") << 2
                                << QByteArray::fromHex("4b37 4b6a 0010 0000 0021 0007 fffd fffe"
                                                       "003e 0002 00ff");
    // A header without items. Its word 8 is ffff where the other requests have fffe, which is how
    // announceDispatch() knows an own ping call.
    QTest::newRow("ping call") << 3
                               << QByteArray::fromHex("4b37 4b5a 0010 0000 0010 0007 fffd ffff");
}

void tst_tcCommAnnounce::requestsSent()
{
    QFETCH(int, request);
    QFETCH(QByteArray, expected);

    tcLoopbackCard app;
    // Joined before anything is sent, as the request goes out once and is not repeated.
    tcGroupListener listener("238.38.38.38", 52000);
    QVERIFY(listener.IsOk());
    tcCommAnnounce channel(kOwnSystem);
    // Before Init() there is no open socket, and sending has to report that by returning false.
    QVERIFY(!channel.SendPingCall());
    channel.FollowNetworkCard(app);
    channel.Init("238.38.38.38", 52000, tcCommAnnounce::kModeGroup);
    QTRY_VERIFY_WITH_TIMEOUT(channel.IsOpen(), kWaitMs);

    switch (request) {
    case 0:
        // 0xFFFF is the second argument and appears as 0000ffff in item 0010 of the expected
        // bytes.
        QVERIFY(channel.SendConnectRequest(0x00410203, 0xFFFF));
        break;
    case 1:
        QVERIFY(channel.SendLockRequest(0x00410203, true));
        break;
    case 2:
        QVERIFY(channel.SendSalvoFire(255));
        break;
    default:
        QVERIFY(channel.SendPingCall());
        break;
    }
    // The channel sends from kAnnouncePort, which lets the listener tell its datagram from those
    // that other tests send to the same group.
    QCOMPARE(listener.NextFrom(tcCommAnnounce::kAnnouncePort).toHex(), expected.toHex());
}

void tst_tcCommAnnounce::loggerMessageSent_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("expected");

    // The same bytes as LogHeader(0, 10, 7): "LO", then the words 0, 10 and the own system id.
    const QByteArray header = QByteArray::fromHex("4c4f 0000 000a 0007");
    QTest::newRow("line") << QByteArray("000 \"GUI     \":hello")
                          << header + QByteArray("000 \"GUI     \":hello") + '\0';
    // Even an empty text is sent, as the header and a single NUL.
    QTest::newRow("empty") << QByteArray() << header + '\0';
    QTest::newRow("1400 characters kept")
        << QByteArray(1400, 'x') << header + QByteArray(1400, 'x') + '\0';
    // The cut applies to the text, and the NUL is added after it, so the longest datagram is 8 +
    // 1400 + 1 = 1409 bytes.
    QTest::newRow("2000 characters cut to 1400")
        << QByteArray(2000, 'y') << header + QByteArray(1400, 'y') + '\0';
}

void tst_tcCommAnnounce::loggerMessageSent()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, expected);

    tcLoopbackCard app;
    // The channel below is opened for port 52000, yet its log lines go to 52001 in the same group,
    // so that is where to listen.
    tcGroupListener listener("238.38.38.38", 52001);
    QVERIFY(listener.IsOk());
    tcCommAnnounce channel(kOwnSystem);
    channel.FollowNetworkCard(app);
    channel.Init("238.38.38.38", 52000, tcCommAnnounce::kModeGroup);
    QTRY_VERIFY_WITH_TIMEOUT(channel.IsOpen(), kWaitMs);

    QVERIFY(channel.SendLoggerMessage(text.constData()));
    // A null text is refused with false, while the empty text of the second row is sent.
    QVERIFY(!channel.SendLoggerMessage(nullptr));
    const QByteArray datagram = listener.NextFrom(tcCommAnnounce::kAnnouncePort);
    // Sizes first, so that a wrong cut shows as two numbers and not as two long texts.
    QCOMPARE(datagram.size(), expected.size());
    QCOMPARE(datagram, expected);
}

void tst_tcCommAnnounce::meterReceivedOversizedDropped()
{
    tcLoopbackCard app;
    tcMeterRecorder meters;
    tcCommAnnounce channel(kOwnSystem);
    // Set before Init(), so the sink is in place before the receive thread can deliver anything.
    channel.SetMeterSink(meters.Sink());
    channel.FollowNetworkCard(app);
    channel.Init("238.38.38.39", 52002, tcCommAnnounce::kModeGroup);
    QTRY_VERIFY_WITH_TIMEOUT(channel.IsOpen(), kWaitMs);

    const QByteArray first = QByteArray::fromHex("0102030405");
    // One byte over the longest datagram that is accepted; `full` is exactly at the limit and must
    // come through uncut.
    const QByteArray oversized(2001, 'o');
    const QByteArray full(2000, 'f');
    // Follows the long ones to show that dropping a datagram does not stop the receiving.
    const QByteArray last = QByteArray::fromHex("ff");
    for (const QByteArray& datagram : {first, oversized, full, last})
        QVERIFY(SendFromLoopback("238.38.38.39", 52002, datagram));
    // Waits for at least three, so that a fourth entry fails in the comparison below with its
    // contents shown, not here as a timeout.
    QTRY_VERIFY_WITH_TIMEOUT(meters.Received().size() >= 3, kWaitMs);
    QCOMPARE(meters.Received(), (QList<QByteArray>{first, full, last}));
}

void tst_tcCommAnnounce::logRelayReceived()
{
    const quint16 port = FreeLoopbackPort();
    tcCommAnnounce channel(kOwnSystem);
    tcRecorder recorder(channel, Qt::QueuedConnection);
    // No network card is followed here; in loopback mode the channel opens without one.
    channel.Init("127.0.0.1", port, tcCommAnnounce::kModeLoopback);
    QTRY_VERIFY_WITH_TIMEOUT(channel.IsOpen(), kWaitMs);

    // The foreign line goes first, so that it would stand at the front of the recorder if it were
    // handed on.
    QVERIFY(SendFromLoopback("127.0.0.1", port, LogHeader(0, 10, 9) + QByteArray("other")));
    QVERIFY(SendFromLoopback("127.0.0.1", port, LogHeader(0, 10, kOwnSystem) + QByteArray("own")));
    QTRY_COMPARE_WITH_TIMEOUT(recorder.m_handed.size(), size_t(1), kWaitMs);
    QCOMPARE(int(recorder.m_handed.front().signal), int(tcHanded::Logger));
    QCOMPARE(recorder.m_handed.front().data, QByteArray("own") + '\0');
}

// Whether the channel was seen closed within `ms`, looking every millisecond.
static bool SeenClosedWithin(const tcCommAnnounce& channel, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        if (!channel.IsOpen())
            return true;
        // Sleeps without running the event loop, which is enough because the channel closes and
        // opens its socket on its own thread.
        QThread::msleep(1);
    }
    return false;
}

void tst_tcCommAnnounce::groupReopensAfterSilenceLoopbackNever()
{
    tcLoopbackCard app;
    tcMeterRecorder meters;
    tcCommAnnounce group(kOwnSystem, QuickTimings());
    group.SetMeterSink(meters.Sink());
    group.FollowNetworkCard(app);
    group.Init("238.38.38.39", 52002, tcCommAnnounce::kModeGroup);
    // The same short times as the group channel, so the mode is what makes the difference between
    // the two.
    tcCommAnnounce relay(kOwnSystem, QuickTimings());
    relay.Init("127.0.0.1", FreeLoopbackPort(), tcCommAnnounce::kModeLoopback);
    QTRY_VERIFY_WITH_TIMEOUT(group.IsOpen() && relay.IsOpen(), kWaitMs);

    // Nothing is sent to the group here, so the 60 ms of silence should pass well within the
    // second allowed.
    QVERIFY(SeenClosedWithin(group, 1000));
    // 300 ms is five times the silence limit, so a relay that reopened like the group would be
    // likely to be seen closed.
    QVERIFY(!SeenClosedWithin(relay, 300));
    // Opened anew, the group member still hears the group.
    QTRY_VERIFY_WITH_TIMEOUT(group.IsOpen(), kWaitMs);
    const QByteArray datagram = QByteArray::fromHex("0a0b0c");
    // Sends again on every try. The channel keeps reopening after each silence, and a datagram
    // that falls into such a gap is lost.
    QTRY_VERIFY_WITH_TIMEOUT(
        SendFromLoopback("238.38.38.39", 52002, datagram) && !meters.Received().isEmpty(), kWaitMs);
    // Several copies may have arrived by now, so the first is compared and the number is left
    // open.
    QCOMPARE(meters.Received().front(), datagram);
}

void tst_tcCommAnnounce::followsNetworkCard()
{
    tcNicChoice app;
    app.set_nic(QStringLiteral("10.99.99.99"), kLoopbackMac); // on no card of this host
    tcCommAnnounce channel(kOwnSystem, QuickTimings());
    channel.FollowNetworkCard(app);
    channel.Init("238.38.38.38", 52000, tcCommAnnounce::kModeGroup);
    // Long enough for several attempts at the 10 ms retry time, all of which must fail on this
    // address.
    QTest::qWait(100);
    QVERIFY(!channel.IsOpen());
    // Init() is not called again: the running channel has to pick up the new choice by itself.
    app.set_nic(QStringLiteral("127.0.0.1"), kLoopbackMac);
    QTRY_VERIFY_WITH_TIMEOUT(channel.IsOpen(), kWaitMs);
}

void tst_tcCommAnnounce::stopEndsHandOverForGood()
{
    tcLoopbackCard app;
    // Listens to the same group as the stopped channel. Its count proves that the datagrams did
    // arrive, so the silence of the other is due to Stop().
    tcCommAnnounce control(kOwnSystem);
    tcRecorder controlRecorder(control, Qt::QueuedConnection);
    control.FollowNetworkCard(app);
    control.Init("238.38.38.38", 52000, tcCommAnnounce::kModeGroup);
    // Short waits, so that it opens its socket anew several times while stopped.
    tcCommAnnounce stopped(kOwnSystem, QuickTimings());
    tcRecorder stoppedRecorder(stopped, Qt::QueuedConnection);
    stopped.FollowNetworkCard(app);
    stopped.Init("238.38.38.38", 52000, tcCommAnnounce::kModeGroup);
    QTRY_VERIFY_WITH_TIMEOUT(control.IsOpen() && stopped.IsOpen(), kWaitMs);

    stopped.Stop();
    // Checked without waiting, so the channel must already count as closed when Stop() returns.
    QVERIFY(!stopped.IsOpen());
    QVERIFY(!stopped.SendPingCall());
    QVERIFY(!stopped.SendLoggerMessage("after stop"));
    const QByteArray announce = Header(17, kOwnSystem, 0xFFFF);
    // Ten rounds of 30 ms cover 300 ms, several times the 60 ms after which a quick channel
    // reopens. qWait() also runs the event loop, so a signal queued by the stopped channel would
    // reach its recorder.
    for (int i = 0; i < 10; ++i) {
        QVERIFY(SendFromLoopback("238.38.38.38", 52000, announce));
        QTest::qWait(30);
    }
    QTRY_COMPARE_WITH_TIMEOUT(controlRecorder.m_handed.size(), size_t(10), kWaitMs);
    QVERIFY(stoppedRecorder.m_handed.empty());
    // Asked once more at the end, because a reopening after Stop() would show only after some
    // time.
    QVERIFY(!stopped.IsOpen());
}

void tst_tcCommAnnounce::destructionIsPrompt_data()
{
    QTest::addColumn<QString>("card");
    // A pause of 60000 ms makes sure that the thread of the second row is still pausing when the
    // channel is destroyed.
    QTest::addColumn<int>("retryMs");
    QTest::addColumn<bool>("opens");

    // The program's 3 s wait for a datagram.
    QTest::newRow("waiting for datagrams") << QStringLiteral("127.0.0.1") << 100 << true;
    // Joining fails on a card the host lacks, so the thread pauses between attempts.
    QTest::newRow("pausing between attempts") << QStringLiteral("10.99.99.99") << 60000 << false;
}

void tst_tcCommAnnounce::destructionIsPrompt()
{
    QFETCH(QString, card);
    QFETCH(int, retryMs);
    QFETCH(bool, opens);

    tcNicChoice app;
    app.set_nic(card, kLoopbackMac);
    tcCommTimings timings;
    // The other times keep their defaults, so the wait for a datagram stays as long as in the
    // program.
    timings.retryMs = retryMs;
    // Held by pointer so that the destruction can be started and timed at a chosen point.
    auto channel = std::make_unique<tcCommAnnounce>(kOwnSystem, timings);
    channel->FollowNetworkCard(app);
    channel->Init("238.38.38.38", 52000, tcCommAnnounce::kModeGroup);
    // Gives the thread time to open its socket or to fail once, so that it is inside the wait the
    // row is about.
    QTest::qWait(200);
    QCOMPARE(channel->IsOpen(), opens);

    QElapsedTimer timer;
    timer.start();
    channel.reset();
    // 500 ms lies far below both the 3 s wait and the 60 s pause, so the destructor has to
    // interrupt them and cannot sit them out.
    QVERIFY2(timer.elapsed() < 500, qPrintable(QString::number(timer.elapsed())));
}

// Creates a core application without a GUI, whose event loop the queued signals and the waiting
// macros need.
QTEST_GUILESS_MAIN(tst_tcCommAnnounce)
#include "tst_tcCommAnnounce.moc"

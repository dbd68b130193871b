#include "gui/listen/ListenConversion.h"
#include "gui/listen/tcMulticastAudio.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/tcDebugCapture.h"

#include <QNetworkInterface>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>

#include <cmath>

namespace {

constexpr uint32_t kGroup = 0xEF010101; // 239.1.1.1
constexpr uint16_t kPort = 50100;
constexpr uint32_t kLoopback = 0x7F000001;

QByteArray Rtp(uint16_t sequence, const QByteArray& payload, uint8_t payloadType = 100,
               uint8_t first = 0x80)
{
    QByteArray datagram(12, '\0');
    datagram[0] = char(first);
    datagram[1] = char(payloadType);
    datagram[2] = char(sequence >> 8);
    datagram[3] = char(sequence);
    datagram[11] = 1;
    return datagram + payload;
}

// The 24-bit little-endian sample at `offset`.
int LittleSample(const QByteArray& bytes, int offset)
{
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.constData() + offset);
    return int32_t(uint32_t(p[2]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[0]) << 8) >> 8;
}

} // namespace

// The listen stream's receiver in the test network: what it passes on and what it drops, its
// traces, and a real RTP sender's stream against a reference of the same tone.
class tst_tcMulticastAudio : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void passesAudioAndDropsTheRest();
    void refusesAGroupThatIsNoMulticastAddress();
    void sequenceGaps();
    void sequenceSteps_data();
    void sequenceSteps();
    void receivesARealSender();

private:
    [[nodiscard]] bool StartReceiver();
    void Send(const QByteArray& datagram);

    std::unique_ptr<tcMulticastAudio> m_receiver;
    QUdpSocket m_sender;
    QList<QByteArray> m_payloads;
};

void tst_tcMulticastAudio::init()
{
    m_payloads.clear();
    m_receiver = std::make_unique<tcMulticastAudio>();
    connect(m_receiver.get(), &tcMulticastAudio::sig_audio_data, this,
            [this](const QByteArray& payload) { m_payloads.append(payload); });
    QVERIFY(m_sender.bind(QHostAddress(QHostAddress::LocalHost), 0));
    m_sender.setMulticastInterface(QNetworkInterface::interfaceFromName(QStringLiteral("lo")));
}

void tst_tcMulticastAudio::cleanup()
{
    m_receiver.reset();
    m_sender.close();
}

bool tst_tcMulticastAudio::StartReceiver()
{
    return m_receiver->Start(kGroup, kPort, 100, kLoopback) &&
           WaitUntil([this] { return m_receiver->IsOpen(); }, 5000);
}

void tst_tcMulticastAudio::Send(const QByteArray& datagram)
{
    QCOMPARE(m_sender.writeDatagram(datagram, QHostAddress(kGroup), kPort),
             qint64(datagram.size()));
}

void tst_tcMulticastAudio::passesAudioAndDropsTheRest()
{
    tcDebugCapture traces;
    QVERIFY(StartReceiver());
    QVERIFY(!m_receiver->Start(kGroup, kPort, 100, kLoopback));
    const QByteArray audio = QByteArray::fromHex("0102030405060708090a0b0c");
    Send(Rtp(1, audio));
    Send(QByteArray(11, '\x80'));                 // short
    Send(Rtp(2, audio, 96));                      // another payload type
    Send(Rtp(3, audio, 100, 0x40));               // version 1
    Send(Rtp(4, audio, 100, 0x81));               // one contributing source
    Send(Rtp(5, audio, 100, 0x90));               // an extension
    Send(Rtp(6, QByteArray(2001 - 12, '\x11')));  // over 2000 bytes
    Send(Rtp(7, QByteArray(2000 - 12, '\x22')));  // exactly 2000
    Send(Rtp(8, {}, 81));                         // the other listen type, no samples
    Send(Rtp(9, audio, 100, 0xA0 | 0x00) + '\0'); // padding bit: not interpreted
    QVERIFY(WaitUntil([this] { return m_payloads.size() == 4; }, 5000));
    QCOMPARE(m_payloads[0], audio);
    QCOMPARE(m_payloads[1], QByteArray(1988, '\x22'));
    QCOMPARE(m_payloads[2], QByteArray());
    QCOMPARE(m_payloads[3], audio + '\0');
    const tcMulticastAudio::tcCounts counts = m_receiver->Counts();
    QCOMPARE(counts.passed, uint64_t(4));
    QCOMPARE(counts.small, uint64_t(1));
    QCOMPARE(counts.foreign, uint64_t(2));
    QCOMPARE(counts.extended, uint64_t(2));
    QCOMPARE(counts.oversized, uint64_t(1));
    QCOMPARE(counts.missing, uint64_t(5));
    // Dropped datagrams of one kind are traced once a second; sequence numbers of dropped
    // datagrams count as missing.
    const QStringList lines = traces.Take();
    QCOMPARE(lines.filter(QStringLiteral("wrong rtp version")).size(), 1);
    QCOMPARE(lines.filter(QStringLiteral("small")).size(), 1);
    QCOMPARE(lines.filter(QStringLiteral("over 2000")).size(), 1);
    QCOMPARE(lines.filter(QStringLiteral("contributing")).size(), 1);
}

void tst_tcMulticastAudio::refusesAGroupThatIsNoMulticastAddress()
{
    QVERIFY(!m_receiver->Start(0, kPort, 100, kLoopback));
    QVERIFY(!m_receiver->Start(0x0A000001, kPort, 100, kLoopback));
    QVERIFY(!m_receiver->IsOpen());
}

void tst_tcMulticastAudio::sequenceGaps()
{
    tcDebugCapture traces;
    QVERIFY(StartReceiver());
    const QByteArray audio(6, '\1');
    // 65535 to 0 wraps; 1 to 10 misses eight, 10 to 13 two; 12 is late and passed on; 14 after
    // it misses one.
    const QList<uint16_t> sequence{65534, 65535, 0, 1, 10, 13, 12, 14};
    for (const uint16_t number : sequence)
        Send(Rtp(number, audio));
    QVERIFY(WaitUntil([&] { return m_payloads.size() == sequence.size(); }, 5000));
    QCOMPARE(m_receiver->Counts().missing, uint64_t(8 + 2 + 1));
    // One trace for the first jump; the next ones within the second are held back.
    QCOMPARE(traces.Take().filter(QStringLiteral("skipped sequence")).size(), 1);
}

void tst_tcMulticastAudio::sequenceSteps_data()
{
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("next");
    QTest::addColumn<int>("missing");
    // Around half the number range, where a jump ahead and a late datagram meet: a step of
    // exactly half counts as a gap when the number went up, as a late datagram when it wrapped.
    QTest::newRow("half, the number up: a gap") << 1 << 0x8001 << 0x7FFF;
    QTest::newRow("one past half, the number up: late") << 1 << 0x8002 << 0;
    QTest::newRow("half, the number wrapped: late") << 0x8001 << 1 << 0;
    QTest::newRow("one short of half, the number wrapped: a gap") << 0x8002 << 1 << 0x7FFE;
}

void tst_tcMulticastAudio::sequenceSteps()
{
    QFETCH(int, last);
    QFETCH(int, next);
    tcRtpSequence sequence;
    QCOMPARE(sequence.Next(uint16_t(last)), uint16_t(0));
    QTEST(int(sequence.Next(uint16_t(next))), "missing");
}

void tst_tcMulticastAudio::receivesARealSender()
{
    const QString gst = QStandardPaths::findExecutable(QStringLiteral("gst-launch-1.0"));
    const QString sox = QStandardPaths::findExecutable(QStringLiteral("sox"));
    if (gst.isEmpty() || sox.isEmpty())
        QSKIP("gst-launch-1.0 or sox is not installed (scripts/install-deps installs them)");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The reference: the sender's tone, 440 Hz at 0.8 of full scale, as the output plays it,
    // 24-bit little-endian stereo. The sender starts one sample into the sine.
    const QString reference = dir.filePath(QStringLiteral("reference.raw"));
    QCOMPARE(QProcess::execute(sox, {QStringLiteral("-D"),
                                     QStringLiteral("-n"),
                                     "-r",
                                     "48000",
                                     "-c",
                                     "2",
                                     "-b",
                                     "24",
                                     "-e",
                                     "signed-integer",
                                     "-L",
                                     "-t",
                                     "raw",
                                     reference,
                                     "synth",
                                     "1",
                                     "sine",
                                     "440",
                                     "vol",
                                     "0.8",
                                     "trim",
                                     "1s"}),
             0);
    QFile file(reference);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray expected = file.readAll();
    QCOMPARE(expected.size(), 47999 * 6);

    QVERIFY(StartReceiver());
    QProcess sender;
    sender.setProgram(gst);
    sender.setArguments(QStringLiteral("-q audiotestsrc num-buffers=50 samplesperbuffer=960 ! "
                                       "audio/x-raw,format=F64LE,rate=48000,channels=2 ! "
                                       "audioconvert dithering=none noise-shaping=none ! "
                                       "audio/x-raw,format=S24BE,rate=48000,channels=2 ! "
                                       "rtpL24pay pt=100 ! udpsink host=239.1.1.1 port=50100 "
                                       "multicast-iface=lo sync=false")
                            .split(' '));
    sender.start();
    QVERIFY(sender.waitForFinished(20000));
    QCOMPARE(sender.exitCode(), 0);
    QVERIFY(WaitUntil(
        [&] {
            int n = 0;
            for (const QByteArray& p : qAsConst(m_payloads))
                n += p.size();
            return n >= 96000 * 3;
        },
        5000));
    QCOMPARE(m_receiver->Counts().missing, uint64_t(0));
    QByteArray played;
    for (const QByteArray& payload : qAsConst(m_payloads))
        ConvertListenPayload(reinterpret_cast<const uint8_t*>(payload.constData()),
                             size_t(payload.size()), {}, teListenSampleFormat::Int24, played);
    QCOMPARE(played.size(), 48000 * 6);
    int worst = 0;
    for (int i = 0; i + 3 <= expected.size(); i += 3)
        worst = std::max(worst, std::abs(LittleSample(played, i) - LittleSample(expected, i)));
    // The two generators may round the last bit differently, nothing more.
    QVERIFY2(worst <= 1, qPrintable(QStringLiteral("largest difference %1").arg(worst)));
}

QTEST_GUILESS_MAIN(tst_tcMulticastAudio)
#include "tst_tcMulticastAudio.moc"

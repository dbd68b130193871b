/*
 * Checks the SDP text that BuildSdp makes for one stream of a source, first as text and at the end
 * by letting ffmpeg receive a real stream with it. The hub supplies the unit's address and the
 * clock, the application object the form of the identifier, and the source its labels and streams.
 * The tests vary these inputs on objects that init builds and cleanup takes down again.
 */
#include "gui/signals/tcSigSDP.h"

#include "common/core/SignalId.h"
#include "common/core/SignalRecords.h"
#include "gui/comm/tcSquare.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/db/tcDbController.h"
#include "tests/support/tcTestApp.h"

#include <QtTest>

namespace {

const uint32_t kSource = MakeSigId(3, kSigDevTrell, 0, 17);

// The stream of the operators' example: 239.1.2.3:5004, payload type 97, L24, two channels, 48
// samples per packet.
tcSrcSignal ExampleSource()
{
    tcSrcSignal source;
    source.id = kSource;
    source.SetName("Mic 1");
    source.SetLocation("Studio");
    tcSrcStream stream;
    stream.streamAddress = 0xEF010203;
    stream.port = 5004;
    stream.payloadType = 97;
    stream.streamWidth = 2;
    // 48 samples at 48 samples per millisecond give the a=ptime:1 of the expected text.
    stream.samples = 48;
    source.SetStreams({stream});
    return source;
}

const char* const kExampleSdp = "v=0\n"
                                "o=- 78107711 78107711 IN IP4 127.0.0.1\n"
                                "s=tlnx/s:3.0.0.17\n"
                                "i=Mic 1 : Studio\n"
                                "c=IN IP4 239.1.2.3/255\n"
                                "t=0 0\n"
                                "m=audio 5004 RTP/AVP 97\n"
                                "a=recvonly\n"
                                "a=rtpmap:97 L24/48000/2\n"
                                "a=ptime:1\n"
                                "a=mediaclk:direct=0\n";

} // namespace

class tst_tcSigSDP : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void exampleStream();
    void defaultStreamWithoutUnit();
    void packetTimes_data();
    void packetTimes();
    void referenceClock();
    void plainIdentifier();
    void ffmpegReceivesTheStreamItDescribes();

private:
    void AddOwner();

    std::unique_ptr<tcTestApp> m_app;
    tcSystemState m_system;
    std::unique_ptr<tcSquareManager> m_hub;
};

// QtTest calls this before each test function and each data row, so clock settings and squares of
// one case do not reach the next.
void tst_tcSigSDP::init()
{
    m_app = std::make_unique<tcTestApp>();
    m_app->set_sig_dotted(true);
    m_system = tcSystemState();
    m_hub = std::make_unique<tcSquareManager>(m_system, tcDbController::GetInstance());
    // The rate is held in whole kHz: 48 is written as 48000 and 44 as 44100.
    m_hub->SystemState().clockInfo.sampleFrequency = 48;
}

void tst_tcSigSDP::cleanup()
{
    m_hub->RemoveAllSquares();
    m_hub.reset();
    m_app.reset();
}

void tst_tcSigSDP::AddOwner()
{
    tcIddK7Gui::tcTrellAnnounce announce;
    announce.unitId = 3;
    announce.ipAddress = 0x7F000001;
    QVERIFY(m_hub->AddSquare(announce) != nullptr);
}

void tst_tcSigSDP::exampleStream()
{
    AddOwner();
    QCOMPARE(tcSigSDP::BuildSdp(*m_hub, *m_app, ExampleSource(), 0), QString(kExampleSdp));
}

void tst_tcSigSDP::defaultStreamWithoutUnit()
{
    tcSrcSignal source = ExampleSource();
    m_hub->SystemState().clockInfo.sampleFrequency = 44;
    const QString sdp = tcSigSDP::BuildSdp(*m_hub, *m_app, source, 5);
    QCOMPARE(sdp, QStringLiteral("v=0\n"
                                 "o=- 78107711 78107711 IN IP4 0.0.0.0\n"
                                 "s=tlnx/s:3.0.0.17\n"
                                 "i=Mic 1 : Studio\n"
                                 "c=IN IP4 0.0.0.0/255\n"
                                 "t=0 0\n"
                                 "m=audio 50100 RTP/AVP 100\n"
                                 "a=recvonly\n"
                                 "a=rtpmap:100 L24/44100/2\n"
                                 "a=ptime:0.25\n"
                                 "a=mediaclk:direct=0\n"));
}

// 240 samples give 5 at 44.1 kHz too, because that count takes its time from a table (240 / 48 =
// 5, where 240 / 44.1 would be 5.44218). A count outside the table is divided by the rate: 96 /
// 44.1 = 2.17687. Zero samples leave the whole line out.
void tst_tcSigSDP::packetTimes_data()
{
    QTest::addColumn<int>("samples");
    QTest::addColumn<int>("rate");
    QTest::addColumn<QString>("line");
    QTest::newRow("12") << 12 << 48000 << "a=ptime:0.25\n";
    QTest::newRow("240 at 44.1 kHz keeps the table") << 240 << 44100 << "a=ptime:5\n";
    QTest::newRow("96 computed") << 96 << 48000 << "a=ptime:2\n";
    QTest::newRow("6 computed") << 6 << 48000 << "a=ptime:0.125\n";
    QTest::newRow("96 at 44.1 kHz") << 96 << 44100 << "a=ptime:2.17687\n";
    QTest::newRow("none") << 0 << 48000 << "";
}

// The text searched for runs from a=recvonly to a=mediaclk, so it also fixes the place of the time
// line, or its absence.
void tst_tcSigSDP::packetTimes()
{
    QFETCH(int, samples);
    QFETCH(int, rate);
    QFETCH(QString, line);
    m_hub->SystemState().clockInfo.sampleFrequency = rate == 44100 ? 44 : 48;
    tcSrcSignal source = ExampleSource();
    tcSrcStream stream = source.GetStream(0);
    stream.samples = static_cast<uint16_t>(samples);
    source.SetStreams({stream});
    const QString sdp = tcSigSDP::BuildSdp(*m_hub, *m_app, source, 0);
    QVERIFY(!sdp.contains("a=ptime:\n"));
    QVERIFY(sdp.contains("a=recvonly\na=rtpmap:97 L24/" + QString::number(rate) + "/2\n" + line +
                         "a=mediaclk:direct=0\n"));
}

// With element260 set, the line shows the system's master identity and then element262. A stream
// with refClock 1 puts its own gmid and domain there instead. With refClock 3 and element260
// cleared the line is gone, although gmid and domain are still set.
void tst_tcSigSDP::referenceClock()
{
    tcSrcSignal source = ExampleSource();
    m_hub->SystemState().clockInfo.element260 = 1;
    m_hub->SystemState().clockInfo.element262 = 7;
    m_hub->SystemState().clockMasterStatus.clockIdentity = {0x00, 0x1d, 0xc1, 0xff,
                                                            0xfe, 0x00, 0x00, 0x01};
    QVERIFY(tcSigSDP::BuildSdp(*m_hub, *m_app, source, 0)
                .contains("a=ptime:1\na=ts-refclk:ptp=IEEE1588-2008:00-1d-c1-ff-fe-00-00-01:7\n"
                          "a=mediaclk:direct=0\n"));
    // A stream that names its own reference shows it even with the system's.
    tcSrcStream stream = source.GetStream(0);
    stream.refClock = 1;
    stream.gmid = {0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff, 0x01, 0x02};
    stream.domain = 3;
    source.SetStreams({stream});
    QVERIFY(tcSigSDP::BuildSdp(*m_hub, *m_app, source, 0)
                .contains("a=ts-refclk:ptp=IEEE1588-2008:aa-bb-cc-dd-ee-ff-01-02:3\n"));
    m_hub->SystemState().clockInfo.element260 = 0;
    stream.refClock = 3;
    source.SetStreams({stream});
    QVERIFY(!tcSigSDP::BuildSdp(*m_hub, *m_app, source, 0).contains("a=ts-refclk"));
}

void tst_tcSigSDP::plainIdentifier()
{
    m_app->set_sig_dotted(false);
    QVERIFY(
        tcSigSDP::BuildSdp(*m_hub, *m_app, ExampleSource(), 0).contains("\ns=tlnx/s:00C00011\n"));
}

void tst_tcSigSDP::ffmpegReceivesTheStreamItDescribes()
{
    if (QStandardPaths::findExecutable("ffmpeg").isEmpty() ||
        QStandardPaths::findExecutable("gst-launch-1.0").isEmpty())
        QSKIP("ffmpeg or gst-launch-1.0 is not installed (scripts/install-deps installs them)");
    AddOwner();
    QTemporaryDir dir;
    const QString sdpPath = dir.filePath("s.sdp");
    QFile file(sdpPath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(tcSigSDP::BuildSdp(*m_hub, *m_app, ExampleSource(), 0).toUtf8());
    // Closing writes out the buffered text, which ffmpeg then opens by name.
    file.close();

    // The sender runs until the receiver has what it wants, so neither waits for the other.
    QProcess sender;
    // The ptime limits are in nanoseconds: 1000000 is 1 ms, or 48 samples, the packet size that
    // the SDP text states.
    sender.start("gst-launch-1.0",
                 {"-q", "audiotestsrc", "samplesperbuffer=48", "!",
                  "audio/x-raw,format=S24BE,rate=48000,channels=2", "!", "rtpL24pay", "pt=97",
                  "min-ptime=1000000", "max-ptime=1000000", "!", "udpsink", "host=239.1.2.3",
                  "port=5004", "multicast-iface=lo", "auto-multicast=true", "loop=true",
                  "sync=true"});
    QVERIFY(sender.waitForStarted());
    QProcess receiver;
    receiver.start("ffmpeg", {"-hide_banner", "-nostdin", "-protocol_whitelist", "file,udp,rtp",
                              "-i", sdpPath, "-t", "0.5", "-y", dir.filePath("out.wav")});
    const bool finished = receiver.waitForFinished(60000);
    // The sender has no end of its own, and a failing QVERIFY leaves the function at once, so it
    // is stopped before the receiver is judged.
    sender.kill();
    sender.waitForFinished();
    QVERIFY(finished);
    const QString log = QString::fromUtf8(receiver.readAllStandardError());
    QVERIFY2(receiver.exitCode() == 0, qPrintable(log));
    QVERIFY2(log.contains("Audio: pcm_s24be, 48000 Hz, stereo"), qPrintable(log));
    // Half a second of 16-bit stereo at 48 kHz, give or take a packet.
    QVERIFY2(QFileInfo(dir.filePath("out.wav")).size() > 90000, qPrintable(log));
}

QTEST_GUILESS_MAIN(tst_tcSigSDP)
#include "tst_tcSigSDP.moc"

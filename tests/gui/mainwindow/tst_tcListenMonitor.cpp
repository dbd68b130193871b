/*
 * Drives the main window against an emulated unit along two paths, sound and routing. The sound
 * server is started once, before the fixture opens, and each test then gets its own window and
 * unit. For listening, a GStreamer tone passes through the monitor's receiver and output into the
 * null sink, and parec records what the sink played. For the restore, a CSV file is read into an
 * engine whose signals are wired to the window's request sender, and the requests that reach the
 * emulator are compared in order.
 */
#include "gui/mainwindow/tcK7AppWidget.h"

#include "common/core/MessageCatalogue.h"
#include "emulator/tcUnitEmulator.h"
#include "gui/crosspoint/tcListenOutput.h"
#include "gui/crosspoint/tcSysConnections.h"
#include "gui/crosspoint/tcXPDlg.h"
#include "gui/crosspoint/tcXpMonitor.h"
#include "gui/db/tcDbController.h"
#include "gui/listen/tcMulticastAudio.h"
#include "gui/mainwindow/tcListenMonitors.h"
#include "gui/mainwindow/tcRouteRequests.h"
#include "tests/support/tcWindowTestCase.h"

#include <QAudioOutput>
#include <QNetworkInterface>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>
#include <QtWidgets>

#include <memory>

namespace {

constexpr int kUnit = 1;
// Used when the server creates the sink and again, with ".monitor" appended, as the recorder's
// source, so both must keep the same name.
const QString kSink = QStringLiteral("k7listen");

// A PulseAudio server of the test's own with one null sink, reached through its own socket, so
// the test plays and records without a sound card and touches no other server.
class tcPrivatePulse
{
public:
    // Asks the server to end and kills it only after five seconds without success. The second wait
    // collects a killed process; after a normal end it returns at once.
    ~tcPrivatePulse()
    {
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            if (!m_server.waitForFinished(5000))
                m_server.kill();
            m_server.waitForFinished(5000);
        }
    }

    static bool IsInstalled()
    {
        return !QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty();
    }

    // False, with the reason, when the server could not be started.
    [[nodiscard]] bool Start(QString& why)
    {
        const QString pulse = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        if (!m_dir.isValid()) {
            why = QStringLiteral("no temporary folder");
            return false;
        }
        const QString socket = m_dir.filePath(QStringLiteral("native"));
        // Only the server gets this changed environment. Its home and runtime folders move into
        // the temporary folder, away from those of the user's own server.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
        env.insert(QStringLiteral("HOME"), m_dir.path());
        m_server.setProcessEnvironment(env);
        m_server.setProcessChannelMode(QProcess::MergedChannels);
        // Without daemonizing, the server stays this object's child, so the destructor can end it.
        // "-n" skips the default script, which leaves just the two modules named here, and the
        // idle time of -1 stops it from quitting while no client is connected.
        m_server.start(pulse,
                       {"--daemonize=no", "-n", "--use-pid-file=no", "--exit-idle-time=-1",
                        "--load=module-null-sink sink_name=" + kSink,
                        "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket});
        // A running process does not yet accept clients. The socket file appears once the protocol
        // module is loaded, so that is waited for as well.
        if (!m_server.waitForStarted(5000) ||
            !WaitUntil([&] { return QFile::exists(socket); }, 10000)) {
            why = QStringLiteral("pulseaudio did not start: ") +
                  QString::fromLocal8Bit(m_server.readAll());
            return false;
        }
        // Qt's sound back end and the recorder find the server by this.
        qputenv("PULSE_SERVER", QByteArray("unix:") + socket.toLocal8Bit());
        return true;
    }

private:
    // Declared before the process, so it is destroyed after it: the folder is removed only when
    // the server that uses it has ended.
    QTemporaryDir m_dir;
    QProcess m_server;
};

// The largest sample of 16-bit little-endian audio.
int Loudest(const QByteArray& audio)
{
    int loudest = 0;
    // An odd last byte is ignored. The bytes 18 FC (hex) join to FC18, which is -1000 as a signed
    // sample and counts as 1000. Widening to int before taking the absolute value lets -32768
    // count as 32768.
    for (int i = 0; i + 1 < audio.size(); i += 2)
        loudest = std::max(loudest,
                           std::abs(int(int16_t(uint8_t(audio[i]) | uint8_t(audio[i + 1]) << 8))));
    return loudest;
}

// Turns a request into a line of text, so that a failed comparison shows what was sent. Ids are
// lower-case hex without a prefix: source 0xFFFF reads "ffff". Any type other than 12 is written
// as a connect.
QString Describe(const tcRouteRequest& request)
{
    const QString dst = QString::number(request.dstId, 16);
    if (request.type == 12)
        return (request.lock ? "lock " : "unlock ") + dst;
    return "connect " + dst + " " + QString::number(request.srcId, 16);
}

} // namespace

// The listen monitor and the crosspoint restore in the main window, with an emulated unit in the
// test network: the monitor asks the unit, follows its answer, asks again, and plays a real RTP
// sender's tone on a private PulseAudio null sink that a recorder captures; a restore file's
// requests go out on the announcement group in order.
class tst_tcListenMonitor : public tcWindowTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup() { Stop(); }

    void listensToASource();
    void restoreSendsTheRequestsInOrder();

private:
    tcPrivatePulse m_pulse;
    // Why the sound server did not start, when it did not.
    QString m_pulseFailure;
};

// A sound server that does not start is only noted here, so the restore test can still run. The
// listening test takes an empty m_pulseFailure as success, hence the fallback text.
void tst_tcListenMonitor::initTestCase()
{
    // Before anything asks Qt for a sound device.
    if (tcPrivatePulse::IsInstalled() && !m_pulse.Start(m_pulseFailure) && m_pulseFailure.isEmpty())
        m_pulseFailure = QStringLiteral("pulseaudio did not start");
    QVERIFY(m_fixture.Open());
}

void tst_tcListenMonitor::cleanupTestCase()
{
    // The controller is a singleton that outlives the windows, so its listener is cleared before
    // the fixture closes.
    tcDbController::GetInstance().SetListener(nullptr);
    m_fixture.Close();
}

void tst_tcListenMonitor::init()
{
    QVERIFY(StartWindow());
    m_window->resize(1280, 800);
    m_window->show();
    tcEmulatedTrellConfig config;
    config.unitId = kUnit;
    // The tests index as far as the third destination and the second source, so smaller counts
    // would break them.
    config.sourceCount = 4;
    config.destinationCount = 4;
    QVERIFY(m_emulator->AddUnit(config));
    m_app->hub()->AddSquare(m_emulator->Announcement(kUnit));
    // The signals arrive asynchronously. The last destination being in the database is taken as
    // the sign that the unit is known and a test can begin.
    const uint32_t lastDst = m_emulator->DestinationIds(kUnit).back();
    QVERIFY(tcWindowTestFixture::WaitFor([&] {
        tcDstSignal dst;
        return tcDbController::GetInstance().GetSignal(0, lastDst, dst);
    }));
}

void tst_tcListenMonitor::listensToASource()
{
    // A missing program skips the test, while a server that is installed but did not start fails
    // it with the stored reason.
    if (!tcPrivatePulse::IsInstalled())
        QSKIP("pulseaudio is not installed (scripts/install-deps installs it)");
    QVERIFY2(m_pulseFailure.isEmpty(), qPrintable(m_pulseFailure));
    const QString gst = QStandardPaths::findExecutable(QStringLiteral("gst-launch-1.0"));
    const QString parec = QStandardPaths::findExecutable(QStringLiteral("parec"));
    if (gst.isEmpty() || parec.isEmpty())
        QSKIP("gst-launch-1.0 or parec is not installed (scripts/install-deps installs them)");

    tcXPDlg* dialog = m_window->SystemSetTopics().crosspoint_dialog(tcK7TabSets::kCrosspointPage);
    QVERIFY(dialog != nullptr);
    // Index 1 is the second source, which the monitor's label below shows with a 2 in its last
    // place.
    const uint32_t src = m_emulator->SourceIds(kUnit)[1];
    const uint32_t dst = m_emulator->DestinationIds(kUnit)[0];
    tcXpMonitor* monitor = m_window->start_xp_monitor(dialog, int(src), int(dst), 0, 0);
    QVERIFY(monitor != nullptr);
    QCOMPARE(m_window->SystemSetTopics().ListenMonitors().Current(), monitor);
    QVERIFY(monitor->isVisible());
    auto* listen = monitor->findChild<QPushButton*>(QStringLiteral("pushButton_listen"));
    QVERIFY(listen != nullptr && listen->isVisible());
    QVERIFY(!monitor->findChild<QLabel*>(QStringLiteral("label_deviceDoesNotSupportListen"))
                 ->isVisible());
    QCOMPARE(monitor->findChild<QLabel*>(QStringLiteral("label_srcSigId"))->text(),
             QStringLiteral("[1.0.0.2]"));
    auto* volume = monitor->findChild<QSlider*>(QStringLiteral("slider_volume"));
    // The loudness check at the end needs an audible output, so the volume is not left at its
    // initial value.
    volume->setValue(100);
    // A short interval brings the repeated requests, awaited further down, within the test's
    // waiting time.
    monitor->SetRerequestInterval(300);

    // Listen: the unit is asked (52) and its answer (53) starts the receiver and the output.
    QTest::mouseClick(listen, Qt::LeftButton);
    QCOMPARE(listen->text(), QStringLiteral("Streaming from Source..."));
    QVERIFY(m_emulator->WaitForMessage(kUnit, kMsgListenRequest, tcWindowTestFixture::kWaitMs));
    QVERIFY(tcWindowTestFixture::WaitFor(
        [&] { return monitor->IsListening() && monitor->Receiver()->IsOpen(); }));
    QVERIFY(monitor->Output().IsStarted());
    // The 24-bit output matches the L24 samples that the sender below puts into its RTP packets.
    QCOMPARE(monitor->Output().Format().sampleSize(), 24);

    QProcess recorder;
    // Recording starts before the sender, so the beginning of the tone is not missed. The 16-bit
    // little-endian format is the one Loudest reads.
    recorder.start(parec, {"-d", kSink + ".monitor", "--format=s16le", "--rate=44100",
                           "--channels=2", "--raw"});
    QVERIFY(recorder.waitForStarted(5000));
    QProcess sender;
    // 100 buffers of 960 samples at 48000 per second make 20 ms each, 2 seconds in all. The count
    // is finite, so the sender ends by itself, and the packets leave through the loopback
    // interface.
    sender.start(gst, QStringLiteral("-q audiotestsrc num-buffers=100 samplesperbuffer=960 ! "
                                     "audio/x-raw,format=S24BE,rate=48000,channels=2 ! "
                                     "rtpL24pay pt=100 ! udpsink host=239.1.1.1 port=50100 "
                                     "multicast-iface=lo")
                          .split(' '));
    QVERIFY(sender.waitForStarted(5000));
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return sender.state() == QProcess::NotRunning; }));
    QCOMPARE(sender.exitCode(), 0);
    // The stream played after the prebuffer; repeats of the answer changed nothing.
    QVERIFY(!monitor->Output().Buffer().IsPrebuffering());
    QVERIFY(m_emulator->WaitForMessage(kUnit, kMsgListenRequest, tcWindowTestFixture::kWaitMs, 3));
    // Gives audio still held in the buffers time to reach the recorder before it is stopped.
    QTest::qWait(500);
    recorder.terminate();
    QVERIFY(recorder.waitForFinished(5000));
    const QByteArray captured = recorder.readAllStandardOutput();
    // Two channels of 16 bits at 44100 per second are 176400 bytes a second, so this asks for more
    // than a quarter of a second of sound.
    QVERIFY2(captured.size() > 44100, qPrintable(QString::number(captured.size())));
    // An idle sink records silence, so size alone proves nothing. A peak above 1000, about 3
    // percent of full scale, shows that the tone was played.
    QVERIFY2(Loudest(captured) > 1000, qPrintable(QString::number(Loudest(captured))));
    QCOMPARE(monitor->Receiver()->Counts().missing, uint64_t(0));

    // Stopping also gives up the current monitor, so the raw pointer is not used after this.
    m_window->SystemSetTopics().ListenMonitors().Stop();
    QVERIFY(m_window->SystemSetTopics().ListenMonitors().Current() == nullptr);
}

void tst_tcListenMonitor::restoreSendsTheRequestsInOrder()
{
    QVERIFY(m_emulator->StartRouteMaster());
    const std::vector<uint32_t> dsts = m_emulator->DestinationIds(kUnit);
    const std::vector<uint32_t> srcs = m_emulator->SourceIds(kUnit);
    // A locked destination, to be locked again.
    QVERIFY(tcWindowTestFixture::ReportDstStates(*m_emulator, {{dsts[2], srcs[0], true}}));
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("connections.csv")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Ids are written in hex. The first row moves the locked destination to another source and
    // keeps its lock; the second gives the first destination the source FFFF and no lock.
    file.write(QStringLiteral("Dst,Src,Lock\n%1,%2,1\n%3,FFFF,0\n")
                   .arg(dsts[2], 0, 16)
                   .arg(srcs[1], 0, 16)
                   .arg(dsts[0], 0, 16)
                   .toLatin1());
    // Closing writes out the buffered text before the file is read again by name.
    file.close();

    tcSysConnections engine(tcDbController::GetInstance(), *m_app, 1);
    auto* routeRequests = m_window->findChild<tcRouteRequests*>();
    QVERIFY(routeRequests != nullptr);
    // The engine hands its requests out as signals. These connections carry them to the window's
    // sender, and without them nothing would reach the emulator.
    connect(&engine, &tcSysConnections::sig_make_dst_connection_req, routeRequests,
            &tcRouteRequests::SendConnectRequest);
    connect(&engine, &tcSysConnections::sig_make_dst_lock_req, routeRequests,
            &tcRouteRequests::SendLockRequest);
    connect(&engine, &tcSysConnections::sig_write_to_log, m_window.get(),
            &tcK7AppWidget::slot_write_to_log);
    tcRestoreFile read;
    QCOMPARE(ReadRestoreFile(file.fileName(), read), teRestoreFileRead::Read);
    engine.records = read.records;
    // The emulator's list may already hold requests, so only those from this index on are
    // compared.
    const int before = int(m_emulator->RouteRequests().size());
    engine.StartRestore();
    // The engine finishing and the requests arriving at the emulator are separate events, so each
    // has its own wait.
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return !engine.IsRestoring(); }));
    QVERIFY(tcWindowTestFixture::WaitFor(
        [&] { return int(m_emulator->RouteRequests().size()) >= before + 4; }));
    const std::vector<tcRouteRequest> requests = m_emulator->RouteRequests();
    QStringList seen;
    for (size_t i = size_t(before); i < requests.size(); ++i)
        seen << Describe(requests[i]);
    // The locked destination needs three requests, unlock, connect and lock, because its source
    // changes under the lock. The unlocked one needs just a connect, which makes the four awaited
    // above.
    QCOMPARE(seen, (QStringList{"unlock " + QString::number(dsts[2], 16),
                                "connect " + QString::number(dsts[2], 16) + " " +
                                    QString::number(srcs[1], 16),
                                "lock " + QString::number(dsts[2], 16),
                                "connect " + QString::number(dsts[0], 16) + " ffff"}));
}

QTEST_MAIN(tst_tcListenMonitor)
#include "tst_tcListenMonitor.moc"

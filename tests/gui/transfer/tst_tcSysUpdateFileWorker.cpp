// The update worker in its own thread against emulated units over the hub's real links (and
// pyftpdlib on 127.0.0.1 for units that take releases by FTP): what each kind of unit receives, in
// which steps, with which status lines, how a unit ends, and that records of other units, marker
// names from the unit and the end of the workers are handled safely.
#include "common/core/MessageCatalogue.h"
#include "common/core/SettingsMessages.h"
#include "gui/transfer/tcSysUpdateFileWorker.h"
#include "gui/transfer/tcSysUpdateUnit.h"
#include "gui/transfer/tcSysUpdateWorkerThread.h"
#include "tests/support/FileBytes.h"
#include "tests/support/HubTestFixture.h"
#include "tests/support/tcFtpTestServer.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QtTest>

#include <csignal>
#include <thread>

namespace {

constexpr quint32 kLoopback = 0x7F000001;
constexpr int kTickMs = 20;
constexpr int kPollMs = 5;

QByteArray RandomBytes(int size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(seed);
    for (char& byte : bytes)
        byte = char(generator.generate() & 0xFF);
    return bytes;
}

QByteArray Bytes(const std::vector<uint8_t>& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), int(bytes.size()));
}

template <class tRecord>
std::vector<uint8_t> Encoded(const tRecord& record)
{
    std::vector<uint8_t> body;
    record.Encode(body);
    return body;
}

// What a unit's transfer requests asked for: "mode folder/name" each.
QStringList Requests(const tcUnitEmulator& emulator, int unitId)
{
    QStringList requests;
    for (const tcEmulatedFrame& frame : emulator.Received(unitId)) {
        tcIddK7Gui::tcFileXReq request;
        if (frame.msgId == kMsgFileTransferRequest &&
            request.Decode(frame.body.data(), frame.body.size()) == 0)
            requests << QStringLiteral("%1 %2/%3")
                            .arg(request.element136)
                            .arg(QString::fromStdString(request.element137),
                                 QString::fromStdString(request.element138));
    }
    return requests;
}

struct tcEnd
{
    int worker = 0;
    int unit = 0;
    bool success = false;
    QString text;
    int elapsedMs = 0;
};

// Everything the workers reported, received in the test's thread as the dialog receives it.
struct tcReports
{
    QList<tcEnd> ends;
    // "unit text" of every status line.
    QStringList messages;
    QStringList details;
    // "worker unit percent".
    QStringList progress;
};

} // namespace

class tst_tcSysUpdateFileWorker : public QObject
{
    Q_OBJECT

signals:
    // As the update dialog broadcasts it to every worker.
    void sig_startUpdate(int workerIndex, int unitId, QString releaseFile, tcSysUpdateUnit unit);

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void init();
    void cleanup();
    void cleanupTestCase() { m_fixture.Close(); }
    void inBandUnitReceivesReleaseOnceInMode4();
    void dualCpuUnitPassesEveryStep_data();
    void dualCpuUnitPassesEveryStep();
    void markerNameIsOnlyTheRemoteName();
    void ftpUnit_data();
    void ftpUnit();
    void ftpSpareCpuHasItsOwnAddress();
    void silentUnitTimesOut();
    void ackOfAnotherUnitChangesNothing_data();
    void ackOfAnotherUnitChangesNothing();
    void goneUnitIsRejected();
    void unitEndsOnce();
    void progressPercent_data();
    void progressPercent();
    void destroyingWorkersEndsTheirThreads();
    void hubWritesWholeFramesFromManyThreads();

private:
    [[nodiscard]] bool StartUnit(int unitId, quint32 flags2);
    // A release file of `size` random bytes under the test's folder.
    QString Release(int size, quint32 seed, const QString& name = QStringLiteral("release.tgz"));
    // Workers 0..count-1 in their threads, wired as the dialog wires them.
    void StartWorkers(int count, int ticks = tcSysUpdateFileWorker::kDefaultTicks);
    void HandOut(int worker, int unitId, const QString& file);
    [[nodiscard]] bool WaitForEnds(int count);

    tcHubFixture m_fixture;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::vector<std::unique_ptr<tcSysUpdateWorkerThread>> m_workers;
    tcReports m_reports;
    tcFtpAccount m_ftpAccount;
};

void tst_tcSysUpdateFileWorker::init()
{
    m_fixture.Reset();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_reports = tcReports();
    m_ftpAccount = tcFtpAccount();
}

void tst_tcSysUpdateFileWorker::cleanup()
{
    for (auto& worker : m_workers)
        worker->RequestStop();
    m_workers.clear();
    m_fixture.Stop();
}

bool tst_tcSysUpdateFileWorker::StartUnit(int unitId, quint32 flags2)
{
    tcEmulatedTrellConfig config;
    config.unitId = uint16_t(unitId);
    config.name = "Unit " + std::to_string(unitId);
    config.sourceCount = 0;
    config.destinationCount = 0;
    config.featureFlags2 = flags2;
    return m_fixture.StartUnit(config);
}

QString tst_tcSysUpdateFileWorker::Release(int size, quint32 seed, const QString& name)
{
    const QString path = m_dir->filePath(name);
    if (!WriteBytes(path, RandomBytes(size, seed)))
        return QString();
    return path;
}

void tst_tcSysUpdateFileWorker::StartWorkers(int count, int ticks)
{
    for (int i = 0; i < count; ++i) {
        auto thread = std::make_unique<tcSysUpdateWorkerThread>(i, *m_fixture.m_hub);
        tcSysUpdateFileWorker* worker = thread->Worker();
        worker->SetTimerIntervals(kTickMs, kPollMs);
        worker->SetTicks(ticks);
        worker->SetFtpAccount(m_ftpAccount);
        connect(worker, &tcSysUpdateFileWorker::sig_update_finished, this,
                [this](int index, int unit, bool success, const QString& text, int elapsed) {
                    m_reports.ends.append(tcEnd{index, unit, success, text, elapsed});
                });
        connect(worker, &tcSysUpdateFileWorker::sig_update_message, this,
                [this](int, int unit, const QString& text) {
                    m_reports.messages << QStringLiteral("%1 %2").arg(unit).arg(text);
                });
        connect(worker, &tcSysUpdateFileWorker::sig_update_details, this,
                [this](int, const QString& text) { m_reports.details << text; });
        connect(worker, &tcSysUpdateFileWorker::sig_update_progress, this,
                [this](int index, int unit, int percent) {
                    m_reports.progress
                        << QStringLiteral("%1 %2 %3").arg(index).arg(unit).arg(percent);
                });
        connect(this, &tst_tcSysUpdateFileWorker::sig_startUpdate, worker,
                &tcSysUpdateFileWorker::slot_startUpdate);
        thread->Start();
        m_workers.push_back(std::move(thread));
    }
}

void tst_tcSysUpdateFileWorker::HandOut(int worker, int unitId, const QString& file)
{
    emit sig_startUpdate(worker, unitId, file, tcSysUpdateUnit::FromHub(*m_fixture.m_hub, unitId));
}

bool tst_tcSysUpdateFileWorker::WaitForEnds(int count)
{
    return tcHubFixture::WaitFor([this, count] { return m_reports.ends.size() >= count; });
}

void tst_tcSysUpdateFileWorker::inBandUnitReceivesReleaseOnceInMode4()
{
    QVERIFY(StartUnit(4, tcSysUpdateUnit::kFlagInstallInBand));
    m_fixture.m_emulator->SetInstallStep(4, 30);
    const QString release = Release(300 * 1024 + 17, 4);
    // Both workers hear the hand-out; only worker 1 acts on it.
    StartWorkers(2);
    HandOut(1, 4, release);
    QVERIFY(WaitForEnds(1));
    QTest::qWait(50);

    QCOMPARE(m_reports.ends.size(), 1);
    const tcEnd end = m_reports.ends.first();
    QCOMPARE(end.worker, 1);
    QCOMPARE(end.unit, 4);
    QVERIFY(end.success);
    QCOMPARE(end.text, QString());
    QCOMPARE(Requests(*m_fixture.m_emulator, 4),
             QStringList{QStringLiteral("4 %TARBALL%/square_release1.tgz")});
    std::vector<uint8_t> stored;
    QVERIFY(m_fixture.m_emulator->File(4, "%TARBALL%", "square_release1.tgz", stored));
    QCOMPARE(Sha256(Bytes(stored)), Sha256(ReadBytes(release)));
    // The unit's own install text; no marker step.
    QCOMPARE(m_reports.messages, (QStringList{"4 Updating...", "4 Installing"}));
    QVERIFY(m_reports.progress.contains(QStringLiteral("1 4 100")));
    for (const QString& report : m_reports.progress)
        QVERIFY2(report.startsWith(QStringLiteral("1 4 ")), qPrintable(report));
    QCOMPARE(m_reports.details.first(),
             QStringLiteral("---> Updating to Trell 4 (Unit 4): %1\n").arg(release));
}

void tst_tcSysUpdateFileWorker::dualCpuUnitPassesEveryStep_data()
{
    QTest::addColumn<QStringList>("paths");
    QTest::newRow("default paths") << QStringList();
    QTest::newRow("paths pushed by the unit")
        << QStringList{"/var/upd", "rel_9.tgz", "/var/mark", "go_now"};
}

void tst_tcSysUpdateFileWorker::dualCpuUnitPassesEveryStep()
{
    QFETCH(QStringList, paths);

    QVERIFY(StartUnit(6, 0));
    tcIddK7Gui::tcCpuActive cpu;
    cpu.cpuActive = 1;
    cpu.backupAddress = kLoopback;
    QVERIFY(m_fixture.Report(6, kMsgCpuActive, Encoded(cpu)));
    if (paths.isEmpty()) {
        paths = QStringList{"%TARBALL%", "square_release1.tgz", "%INIT%", "new_release"};
    } else {
        tcIddK7Gui::tcUpdatePaths pushed;
        pushed.element341 = paths[0].toStdString();
        pushed.element342 = paths[1].toStdString();
        pushed.element343 = paths[2].toStdString();
        pushed.element344 = paths[3].toStdString();
        QVERIFY(m_fixture.Report(6, kMsgUpdatePaths, Encoded(pushed)));
    }
    const QString release = Release(50 * 1024, 6);
    StartWorkers(1);
    HandOut(0, 6, release);
    QVERIFY(WaitForEnds(1));

    QCOMPARE(m_reports.ends.size(), 1);
    QVERIFY(m_reports.ends.first().success);
    // Steps 0, 2, 1, 3: update, update the spare, install, install on the spare.
    const QString release1 = QStringLiteral("1 %1/%2").arg(paths[0], paths[1]);
    const QString marker = QStringLiteral("1 %1/%2").arg(paths[2], paths[3]);
    QCOMPARE(Requests(*m_fixture.m_emulator, 6), (QStringList{release1, release1, marker, marker}));
    QCOMPARE(m_reports.messages, (QStringList{"6 Updating...", "6 Updating Spare CPU...",
                                              "6 Installing...", "6 Installing Spare CPU..."}));
    std::vector<uint8_t> stored;
    QVERIFY(m_fixture.m_emulator->File(6, paths[0].toStdString(), paths[1].toStdString(), stored));
    QCOMPARE(Sha256(Bytes(stored)), Sha256(ReadBytes(release)));
    QVERIFY(m_fixture.m_emulator->File(6, paths[2].toStdString(), paths[3].toStdString(), stored));
    QCOMPARE(Bytes(stored), paths[1].toLocal8Bit());
    // The main CPU's steps fill the first half of the bar, the spare's the second.
    QVERIFY(m_reports.progress.contains(QStringLiteral("0 6 50")));
    QVERIFY(m_reports.progress.contains(QStringLiteral("0 6 100")));
    QCOMPARE(m_reports.details.filter(QStringLiteral("---> Installing to Trell 6 (Unit 6)")).size(),
             2);
    // Nothing was written beside the release file.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{"release.tgz"});
}

void tst_tcSysUpdateFileWorker::markerNameIsOnlyTheRemoteName()
{
    QVERIFY(StartUnit(9, 0));
    tcIddK7Gui::tcUpdatePaths pushed;
    pushed.element341 = "%TARBALL%";
    pushed.element342 = "square_release1.tgz";
    pushed.element343 = "%INIT%";
    pushed.element344 = "../../victim";
    QVERIFY(m_fixture.Report(9, kMsgUpdatePaths, Encoded(pushed)));
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("a/b")));
    const QString release = Release(3000, 9, QStringLiteral("a/b/release.tgz"));
    StartWorkers(1);
    HandOut(0, 9, release);
    QVERIFY(WaitForEnds(1));

    QVERIFY(m_reports.ends.first().success);
    std::vector<uint8_t> stored;
    QVERIFY(m_fixture.m_emulator->File(9, "%INIT%", "../../victim", stored));
    QCOMPARE(Bytes(stored), QByteArray("square_release1.tgz"));
    // Where a marker named after the unit's text would have gone: two folders above the release.
    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("victim0"))));
    QDirIterator all(m_dir->path(), QDir::Files, QDirIterator::Subdirectories);
    QStringList files;
    while (all.hasNext())
        files << QDir(m_dir->path()).relativeFilePath(all.next());
    QCOMPARE(files, QStringList{"a/b/release.tgz"});
}

void tst_tcSysUpdateFileWorker::ftpUnit_data()
{
    QTest::addColumn<QString>("rights");
    QTest::addColumn<QString>("end");
    QTest::newRow("release and marker arrive") << QString(tcFtpTestServer::kAllRights) << "";
    QTest::newRow("server refuses STOR") << "elr"
                                         << "transfer failed";
}

void tst_tcSysUpdateFileWorker::ftpUnit()
{
    QFETCH(QString, rights);
    QFETCH(QString, end);

    QTemporaryDir served;
    QVERIFY(QDir(served.path()).mkpath(QStringLiteral("%TARBALL%")));
    QVERIFY(QDir(served.path()).mkpath(QStringLiteral("%INIT%")));
    tcFtpTestServer server;
    const QByteArray rightsText = rights.toLatin1();
    QVERIFY2(server.Start(served.path(), 0, rightsText.constData()), qPrintable(server.Error()));
    m_ftpAccount.port = server.Port();
    m_ftpAccount.connectTimeoutMs = 2000;

    QVERIFY(StartUnit(4, tcSysUpdateUnit::kFlagFtpRelease));
    const QString release = Release(700 * 1024, 44);
    // Ten seconds of 20 ms ticks: a log-in moves no byte.
    StartWorkers(1, 500);
    HandOut(0, 4, release);
    QVERIFY(WaitForEnds(1));
    // A failed unit is reported once, however many attempts its client made.
    QTest::qWait(300);
    QCOMPARE(m_reports.ends.size(), 1);
    QCOMPARE(m_reports.ends.first().text, end);
    QCOMPARE(m_reports.ends.first().success, end.isEmpty());
    // Nothing went in-band.
    QVERIFY(Requests(*m_fixture.m_emulator, 4).isEmpty());
    if (!end.isEmpty()) {
        QVERIFY(!QFile::exists(served.filePath(QStringLiteral("%TARBALL%/square_release1.tgz"))));
        return;
    }
    QFile arrived(served.filePath(QStringLiteral("%TARBALL%/square_release1.tgz")));
    QVERIFY(arrived.open(QIODevice::ReadOnly));
    QCOMPARE(Sha256(arrived.readAll()), Sha256(ReadBytes(release)));
    QFile marker(served.filePath(QStringLiteral("%INIT%/new_release")));
    QVERIFY(marker.open(QIODevice::ReadOnly));
    QCOMPARE(marker.readAll(), QByteArray("square_release1.tgz"));
    QCOMPARE(m_reports.messages.filter(QStringLiteral("...")),
             (QStringList{"4 Updating...", "4 Installing..."}));
}

// The spare CPU's steps go to the address the unit reported for it: here one where nothing
// listens, so the main CPU's release arrives and the spare's send fails.
void tst_tcSysUpdateFileWorker::ftpSpareCpuHasItsOwnAddress()
{
    QTemporaryDir served;
    QVERIFY(QDir(served.path()).mkpath(QStringLiteral("%TARBALL%")));
    tcFtpTestServer server;
    QVERIFY2(server.Start(served.path()), qPrintable(server.Error()));
    m_ftpAccount.port = server.Port();
    m_ftpAccount.connectTimeoutMs = 2000;
    QVERIFY(StartUnit(4, tcSysUpdateUnit::kFlagFtpRelease));
    tcIddK7Gui::tcCpuActive cpu;
    cpu.cpuActive = 1;
    cpu.backupAddress = kLoopback + 1;
    QVERIFY(m_fixture.Report(4, kMsgCpuActive, Encoded(cpu)));
    const QString release = Release(20 * 1024, 45);
    StartWorkers(1, 500);
    HandOut(0, 4, release);
    QVERIFY(WaitForEnds(1));

    QCOMPARE(m_reports.ends.first().text, QStringLiteral("transfer failed"));
    QCOMPARE(m_reports.messages, (QStringList{"4 Updating...", "4 Updating Spare CPU..."}));
    QFile arrived(served.filePath(QStringLiteral("%TARBALL%/square_release1.tgz")));
    QVERIFY(arrived.open(QIODevice::ReadOnly));
    QCOMPARE(Sha256(arrived.readAll()), Sha256(ReadBytes(release)));
}

void tst_tcSysUpdateFileWorker::silentUnitTimesOut()
{
    QVERIFY(StartUnit(9, tcSysUpdateUnit::kFlagInstallInBand));
    QVERIFY(m_fixture.m_emulator->SetMode(9, teEmulatedMode::Silent));
    // Five ticks of 20 ms without an answer.
    StartWorkers(1, 5);
    const QString release = Release(5000, 9);
    QElapsedTimer clock;
    clock.start();
    HandOut(0, 9, release);
    QVERIFY(WaitForEnds(1));
    const qint64 waited = clock.elapsed();
    QTest::qWait(100);

    QCOMPARE(m_reports.ends.size(), 1);
    const tcEnd timedOut = m_reports.ends.first();
    QCOMPARE(timedOut.unit, 9);
    QVERIFY(!timedOut.success);
    QCOMPARE(timedOut.text, QStringLiteral("Timed Out"));
    // The unit's time since its start: at least the five ticks, at most the test's own wait.
    QVERIFY2(timedOut.elapsedMs >= 5 * kTickMs - 5 && timedOut.elapsedMs <= waited,
             qPrintable(QString::number(timedOut.elapsedMs)));
    QCOMPARE(Requests(*m_fixture.m_emulator, 9).size(), 1);
}

void tst_tcSysUpdateFileWorker::ackOfAnotherUnitChangesNothing_data()
{
    QTest::addColumn<bool>("inThread");
    // The thread passes on only the current unit's records; a worker connected to the hub
    // itself gets them all and drops the others' itself.
    QTest::newRow("worker in its thread") << true;
    QTest::newRow("worker connected to the hub") << false;
}

void tst_tcSysUpdateFileWorker::ackOfAnotherUnitChangesNothing()
{
    QFETCH(bool, inThread);

    QVERIFY(StartUnit(4, 0));
    QVERIFY(StartUnit(6, 0));
    // Unit 4 holds its answers, so its transfer waits in its first step.
    QVERIFY(m_fixture.m_emulator->SetMode(4, teEmulatedMode::Hold));
    const QString release = Release(4000, 46);
    std::unique_ptr<tcSysUpdateFileWorker> bare;
    if (inThread) {
        StartWorkers(1);
        HandOut(0, 4, release);
    } else {
        bare = std::make_unique<tcSysUpdateFileWorker>(0, *m_fixture.m_hub);
        bare->SetTimerIntervals(kTickMs, kPollMs);
        connect(bare.get(), &tcSysUpdateFileWorker::sig_update_finished, this,
                [this](int index, int unit, bool success, const QString& text, int elapsed) {
                    m_reports.ends.append(tcEnd{index, unit, success, text, elapsed});
                });
        bare->slot_startUpdate(0, 4, release, tcSysUpdateUnit::FromHub(*m_fixture.m_hub, 4));
    }
    QVERIFY(
        tcHubFixture::WaitFor([this] { return Requests(*m_fixture.m_emulator, 4).size() == 1; }));
    tcIddK7Gui::tcFileXReq request;
    for (const tcEmulatedFrame& frame : m_fixture.m_emulator->Received(4)) {
        if (frame.msgId == kMsgFileTransferRequest)
            QCOMPARE(request.Decode(frame.body.data(), frame.body.size()), 0);
    }
    // Unit 6 echoes unit 4's transfer: an error, then a done.
    for (const uint8_t status : {uint8_t(4), uint8_t(2)}) {
        tcIddK7Gui::tcFileXAck ack;
        ack.element139 = request.element139;
        ack.element140 = 1;
        ack.element141 = status;
        ack.element142 = "forged";
        QVERIFY(m_fixture.Report(6, kMsgFileTransferAck, Encoded(ack)));
    }
    QTest::qWait(100);
    QVERIFY(m_reports.ends.isEmpty());
    QVERIFY(m_fixture.m_emulator->SetMode(4, teEmulatedMode::Normal));
    QVERIFY(WaitForEnds(1));
    QCOMPARE(m_reports.ends.first().unit, 4);
    QVERIFY(m_reports.ends.first().success);
    QCOMPARE(m_reports.ends.first().text, QString());
}

void tst_tcSysUpdateFileWorker::goneUnitIsRejected()
{
    QVERIFY(StartUnit(4, 0));
    StartWorkers(1);
    // A unit removed before it was handed out: its snapshot says so.
    m_fixture.m_hub->RemoveSquare(4);
    HandOut(0, 4, Release(100, 1));
    QVERIFY(WaitForEnds(1));
    QVERIFY(!m_reports.ends.first().success);
    QCOMPARE(m_reports.ends.first().text, QStringLiteral("reject"));
    QVERIFY(Requests(*m_fixture.m_emulator, 4).isEmpty());
}

// Reports of a transfer arrive queued: whatever follows the first end of a unit (another
// failure of a client that keeps checking, a time-out) reports nothing more.
void tst_tcSysUpdateFileWorker::unitEndsOnce()
{
    QVERIFY(StartUnit(6, 0));
    QVERIFY(m_fixture.m_emulator->SetMode(6, teEmulatedMode::Hold));
    tcSysUpdateFileWorker worker(0, *m_fixture.m_hub);
    connect(&worker, &tcSysUpdateFileWorker::sig_update_finished, this,
            [this](int index, int unit, bool success, const QString& text, int elapsed) {
                m_reports.ends.append(tcEnd{index, unit, success, text, elapsed});
            });
    worker.slot_startUpdate(0, 6, Release(100, 5), tcSysUpdateUnit::FromHub(*m_fixture.m_hub, 6));
    QCOMPARE(worker.CurrentUnitId(), 6);
    for (int i = 0; i < 3; ++i)
        worker.slot_filex_status(4, QStringLiteral("Device may be out of storage space."));
    worker.slot_filex_timeout();
    worker.slot_filex_status(2, QStringLiteral("Okay"));
    QTest::qWait(50);
    QCOMPARE(m_reports.ends.size(), 1);
    QCOMPARE(m_reports.ends.first().text, QStringLiteral("Device may be out of storage space."));
    QCOMPARE(worker.CurrentUnitId(), -1);
    QVERIFY(m_fixture.m_emulator->SetMode(6, teEmulatedMode::Normal));
}

void tst_tcSysUpdateFileWorker::progressPercent_data()
{
    QTest::addColumn<bool>("backup");
    QTest::addColumn<bool>("spareStep");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("percent");
    QTest::newRow("single CPU") << false << false << 5 << 10 << 50;
    QTest::newRow("dual CPU, main") << true << false << 5 << 10 << 25;
    QTest::newRow("dual CPU, spare") << true << true << 5 << 10 << 75;
    // The main CPU's steps fill 0 to 50, the spare CPU's 50 to 100.
    QTest::newRow("dual CPU, main at its end") << true << false << 10 << 10 << 50;
    QTest::newRow("dual CPU, spare at its start") << true << true << 0 << 10 << 50;
    QTest::newRow("large FTP file, spare at its end")
        << true << true << 2000000000 << 2000000000 << 100;
    QTest::newRow("maximum 0") << true << true << 5 << 0 << 0;
    // An FTP transfer counts bytes: a hundred times a large file does not fit an int.
    QTest::newRow("large FTP file") << false << false << 2000000000 << 2000000000 << 100;
}

// Progress by step, with the worker in the test's thread and the unit holding its answers, so
// the step stays where the test put it.
void tst_tcSysUpdateFileWorker::progressPercent()
{
    QFETCH(bool, backup);
    QFETCH(bool, spareStep);
    QFETCH(int, value);
    QFETCH(int, maximum);
    QFETCH(int, percent);

    QVERIFY(StartUnit(6, 0));
    QVERIFY(m_fixture.m_emulator->SetMode(6, teEmulatedMode::Hold));
    tcSysUpdateFileWorker worker(0, *m_fixture.m_hub);
    QList<int> reported;
    QStringList messages;
    connect(&worker, &tcSysUpdateFileWorker::sig_update_progress, this,
            [&reported](int, int, int p) { reported << p; });
    connect(&worker, &tcSysUpdateFileWorker::sig_update_message, this,
            [&messages](int, int, const QString& text) { messages << text; });
    tcSysUpdateUnit unit = tcSysUpdateUnit::FromHub(*m_fixture.m_hub, 6);
    unit.hasBackupCpu = backup;
    unit.spareAddress = kLoopback;
    worker.slot_startUpdate(0, 6, Release(100, 2), unit);
    if (spareStep)
        worker.slot_filex_status(2, QStringLiteral("Okay"));
    QCOMPARE(messages.last(),
             spareStep ? QStringLiteral("Updating Spare CPU...") : QStringLiteral("Updating..."));
    worker.slot_filex_progress(value, maximum);
    QCOMPARE(reported, QList<int>{percent});
    QVERIFY(m_fixture.m_emulator->SetMode(6, teEmulatedMode::Normal));
}

void tst_tcSysUpdateFileWorker::destroyingWorkersEndsTheirThreads()
{
    // Three workers in the middle of a unit each: two in-band units holding their answers and
    // one FTP unit whose server has stopped answering.
    QTemporaryDir served;
    tcFtpTestServer server;
    QVERIFY2(server.Start(served.path()), qPrintable(server.Error()));
    QVERIFY(::kill(pid_t(server.ProcessId()), SIGSTOP) == 0);
    m_ftpAccount.port = server.Port();
    QVERIFY(StartUnit(4, tcSysUpdateUnit::kFlagInstallInBand));
    QVERIFY(StartUnit(6, 0));
    QVERIFY(StartUnit(9, tcSysUpdateUnit::kFlagFtpRelease));
    QVERIFY(m_fixture.m_emulator->SetMode(4, teEmulatedMode::Hold));
    QVERIFY(m_fixture.m_emulator->SetMode(6, teEmulatedMode::Hold));
    const QString release = Release(200 * 1024, 3);
    StartWorkers(3);
    HandOut(0, 4, release);
    HandOut(1, 6, release);
    HandOut(2, 9, release);
    QVERIFY(tcHubFixture::WaitFor([this] {
        return Requests(*m_fixture.m_emulator, 4).size() == 1 &&
               Requests(*m_fixture.m_emulator, 6).size() == 1;
    }));
    QTest::qWait(200);

    std::vector<QThread*> threads;
    for (const auto& worker : m_workers)
        threads.push_back(worker->Thread());
    QElapsedTimer clock;
    clock.start();
    for (auto& worker : m_workers)
        worker->RequestStop();
    for (auto& worker : m_workers) {
        QVERIFY(worker->Stop(5000));
        QVERIFY(worker->Thread()->isFinished());
    }
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    m_workers.clear();
    // Dropped without a report and without a message to the units.
    QTest::qWait(50);
    QVERIFY(m_reports.ends.isEmpty());
    for (const int unit : {4, 6}) {
        for (const tcEmulatedFrame& frame : m_fixture.m_emulator->Received(unit))
            QVERIFY(frame.msgId != kMsgFileTransferAck);
    }
    QVERIFY(::kill(pid_t(server.ProcessId()), SIGCONT) == 0);
    QVERIFY(m_fixture.m_emulator->SetMode(4, teEmulatedMode::Normal));
    QVERIFY(m_fixture.m_emulator->SetMode(6, teEmulatedMode::Normal));
}

// Transfers send from their workers' threads: every frame reaches the unit whole, whichever
// threads write at once. Data frames of full blocks, each block filled with its own number, for
// transfers the unit does not know (it records them and answers nothing).
void tst_tcSysUpdateFileWorker::hubWritesWholeFramesFromManyThreads()
{
    constexpr int kThreads = 4;
    constexpr int kFrames = 250;
    QVERIFY(StartUnit(4, 0));
    m_fixture.m_emulator->ClearReceived(4);
    std::vector<std::thread> senders;
    for (int t = 0; t < kThreads; ++t) {
        senders.emplace_back([this, t] {
            for (int i = 0; i < kFrames; ++i) {
                tcIddK7Gui::tcFileXData data;
                data.element139 = uint32_t(900000 + t * kFrames + i);
                data.blockNumber = 1;
                data.element144 = 1;
                data.block.assign(size_t(tcIddK7Gui::tcFileXData::kMaxBlock),
                                  uint8_t(data.element139 & 0xFF));
                m_fixture.m_hub->SendMsg(4, Encoded(data), kMsgFileTransferData, 0);
            }
        });
    }
    for (std::thread& sender : senders)
        sender.join();
    QVERIFY(
        m_fixture.m_emulator->WaitForMessage(4, kMsgFileTransferData, 15000, kThreads * kFrames));
    QSet<uint32_t> ids;
    for (const tcEmulatedFrame& frame : m_fixture.m_emulator->Received(4)) {
        tcIddK7Gui::tcFileXData data;
        if (frame.msgId != kMsgFileTransferData)
            continue;
        QCOMPARE(data.Decode(frame.body.data(), frame.body.size()), 0);
        QCOMPARE(data.block, std::vector<uint8_t>(size_t(tcIddK7Gui::tcFileXData::kMaxBlock),
                                                  uint8_t(data.element139 & 0xFF)));
        ids.insert(data.element139);
    }
    QCOMPARE(ids.size(), kThreads * kFrames);
}

QTEST_GUILESS_MAIN(tst_tcSysUpdateFileWorker)
#include "tst_tcSysUpdateFileWorker.moc"

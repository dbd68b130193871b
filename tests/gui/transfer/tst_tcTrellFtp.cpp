// The unit's FTP client and the FTP send against a real FTP server on 127.0.0.1 (pyftpdlib, started
// and stopped by each test).
#include "gui/comm/tcFtpWorker.h"
#include "gui/comm/tcTrellFtp.h"
#include "gui/transfer/tcFileXPutFtp.h"
#include "tests/support/FileBytes.h"
#include "tests/support/WriterlessFifo.h"
#include "tests/support/tcDebugCapture.h"
#include "tests/support/tcFtpTestServer.h"

#include <QRandomGenerator>
#include <QTcpServer>
#include <QtTest>

#include <csignal>

namespace {

// Upper bound for the waits on the event loop, which end as soon as their condition holds, so the
// full minute passes only when a test is failing.
constexpr int kWaitMs = 60000;
constexpr quint32 kLoopback = 0x7F000001;

// The seed is fixed, so a given size gives the same bytes in every run and a failure can be
// repeated. The buffer may start uninitialized because the loop writes each byte of it.
QByteArray RandomBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(777);
    for (char& byte : bytes)
        byte = char(generator.generate() & 0xFF);
    return bytes;
}

// A file that can't be opened gives a marker text instead of an empty array, so a missing file is
// not mistaken for one that arrived empty.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Takes the first argument of each recorded signal in the order of arrival, so comparing the list
// checks the number and the order of the commands along with their codes.
QList<int> Codes(const QSignalSpy& spy)
{
    QList<int> codes;
    for (const QList<QVariant>& call : spy)
        codes << call.at(0).toInt();
    return codes;
}

} // namespace

// Qt Test uses one object for all the test functions, so the members outlive a single test. init()
// replaces the folders and cleanup() drops the server, around each function and each data row.
class tst_tcTrellFtp : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void putGetDeleteRunInOrder();
    void putOfAFifoIsRefusedAtOnce();
    void textsQueuedTogetherArriveEachWhole();
    void serverStoppedMidTransferUsesEveryRetry();
    void passiveAnswerAlreadyInStartsTheDataAtOnce();
    void failedAttemptsUpToTheRetries_data();
    void failedAttemptsUpToTheRetries();
    void refusedConnectGivesTheCommandCode_data();
    void refusedConnectGivesTheCommandCode();
    void fetchPastItsLimitFailsAtOnce_data();
    void fetchPastItsLimitFailsAtOnce();
    void putFtpSendsTheFile();
    void putFtpWithoutLocalFileFails();
    void putFtpStalledTimesOut();
    void putFtpProgressChecks_data();
    void putFtpProgressChecks();

private:
    // Starts the server over the served folder; the account that reaches it.
    [[nodiscard]] bool StartServer(int bytesPerSecond = 0, bool sizeAnswered = true);
    QString Served(const QString& name) const { return m_served->filePath(name); }

    // Root folder of the server; a test puts files here to be fetched, or looks here for what was
    // sent.
    std::unique_ptr<QTemporaryDir> m_served;
    std::unique_ptr<QTemporaryDir> m_local;
    std::unique_ptr<tcFtpTestServer> m_server;
    // Filled by StartServer(). A test that starts no server would find the port of an earlier one
    // here, so the refused-connect test builds its own account.
    tcFtpAccount m_account;
};

void tst_tcTrellFtp::init()
{
    // Replacing a QTemporaryDir deletes the folder of the test before it. cleanup() has ended that
    // test's server by then, so no folder goes while it is being served.
    m_served = std::make_unique<QTemporaryDir>();
    m_local = std::make_unique<QTemporaryDir>();
    QVERIFY(m_served->isValid() && m_local->isValid());
}

void tst_tcTrellFtp::cleanup()
{
    // Runs after a failed test too, as a failing QVERIFY only returns from the test function.
    m_server.reset();
}

bool tst_tcTrellFtp::StartServer(int bytesPerSecond, bool sizeAnswered)
{
    m_server = std::make_unique<tcFtpTestServer>();
    m_server->SetSizeAnswered(sizeAnswered);
    // Failure is returned instead of checked with QVERIFY here: the macro would leave only this
    // helper, and the test would go on without a server. Callers wrap the call in QVERIFY.
    if (!m_server->Start(m_served->path(), bytesPerSecond)) {
        qWarning("%s", qPrintable(m_server->Error()));
        return false;
    }
    // Starts from a default account, so only the port differs from the defaults. It is read after
    // Start() has succeeded.
    m_account = tcFtpAccount();
    m_account.port = m_server->Port();
    return true;
}

void tst_tcTrellFtp::putGetDeleteRunInOrder()
{
    QVERIFY(StartServer());
    const QByteArray content = RandomBytes(5 * 1024 * 1024);
    const QString source = m_local->filePath(QStringLiteral("source.bin"));
    const QString fetched = m_local->filePath(QStringLiteral("fetched.bin"));
    QVERIFY(WriteBytes(source, content));

    tcTrellFtp ftp;
    ftp.setIpAddr(QStringLiteral("127.0.0.1"));
    ftp.setAccount(m_account);
    QSignalSpy complete(&ftp, &tcTrellFtp::ftpCommandComplete);
    QSignalSpy error(&ftp, &tcTrellFtp::ftpCommandError);
    QSignalSpy progress(&ftp, &tcTrellFtp::ftpDataTransferProgress);
    // The space in the name has to survive the put, the get and the delete alike, or the later
    // commands would not find the file.
    QVERIFY(ftp.SendPutFile(QStringLiteral("big file.bin"), source));
    // The last argument is the most bytes the fetch may take. The exact size is enough, since a
    // file at its limit still completes.
    QVERIFY(ftp.SendGetFile(fetched, QStringLiteral("big file.bin"), content.size()));
    ftp.SendDeleteFile(QStringLiteral("big file.bin"));
    // No event loop has run since the first call, so all three commands still count as pending.
    QCOMPARE(ftp.PendingCount(), 3);

    // Counting both signals ends the wait on a failure as well, and the next check then shows
    // which commands completed.
    QTRY_COMPARE_WITH_TIMEOUT(complete.count() + error.count(), 3, kWaitMs);
    // 9 is the put, 8 the get and 10 the delete. The order matters: the get needs the file the put
    // made, and a delete run earlier would leave nothing to fetch.
    QCOMPARE(Codes(complete), (QList<int>{9, 8, 10}));
    QCOMPARE(Sha256(ReadFile(fetched)), Sha256(content));
    QVERIFY(!QFile::exists(Served(QStringLiteral("big file.bin"))));
    QVERIFY(!progress.isEmpty());
    QCOMPARE(progress.last().at(0).toLongLong(), qint64(content.size()));
}

// A FIFO without a writer chosen as the file to send: nothing is queued, and nothing waits.
void tst_tcTrellFtp::putOfAFifoIsRefusedAtOnce()
{
    const tcWriterlessFifo fifo(m_local->filePath(QStringLiteral("clip.wav")));
    QVERIFY(fifo.IsMade());
    tcTrellFtp ftp;
    ftp.setIpAddr(QStringLiteral("127.0.0.1"));
    // Opening a FIFO for reading normally blocks until some writer opens it, so a plain open of
    // this path would hang the calling thread.
    QVERIFY(!ftp.SendPutFile(QStringLiteral("clip.wav"), fifo.Path()));
    QCOMPARE(ftp.PendingCount(), 0);
    QVERIFY(!fifo.Released());
}

// Both texts are queued before the event loop runs, so the second is handed over while the first
// still waits. They differ in length, 15 and 7 bytes, so a buffer shared between them would show
// up as a wrong or cut first file.
void tst_tcTrellFtp::textsQueuedTogetherArriveEachWhole()
{
    QVERIFY(StartServer());
    tcTrellFtp ftp;
    ftp.setIpAddr(QStringLiteral("127.0.0.1"));
    ftp.setAccount(m_account);
    QSignalSpy complete(&ftp, &tcTrellFtp::ftpCommandComplete);
    QVERIFY(ftp.SendPutText(QStringLiteral("first.txt"), QStringLiteral("first playlist\n")));
    QVERIFY(ftp.SendPutText(QStringLiteral("second.txt"), QStringLiteral("second\n")));
    QTRY_COMPARE_WITH_TIMEOUT(complete.count(), 2, kWaitMs);
    QCOMPARE(ReadFile(Served(QStringLiteral("first.txt"))), QByteArray("first playlist\n"));
    QCOMPARE(ReadFile(Served(QStringLiteral("second.txt"))), QByteArray("second\n"));
}

// The server dies during the first attempt and is not started again, so the later attempts find
// nothing to connect to. At 256 KiB a second the 5 MiB would take about 20 seconds, which leaves
// ample time for the kill.
void tst_tcTrellFtp::serverStoppedMidTransferUsesEveryRetry()
{
    // Slow enough that the server is still sending when it is killed.
    QVERIFY(StartServer(256 * 1024));
    const QString source = m_local->filePath(QStringLiteral("source.bin"));
    QVERIFY(WriteBytes(source, RandomBytes(5 * 1024 * 1024)));

    tcDebugCapture capture;
    tcTrellFtp ftp;
    ftp.setIpAddr(QStringLiteral("127.0.0.1"));
    ftp.setAccount(m_account);
    QSignalSpy complete(&ftp, &tcTrellFtp::ftpCommandComplete);
    QSignalSpy error(&ftp, &tcTrellFtp::ftpCommandError);
    // A report of zero bytes is passed over, so that the kill falls within the transfer and not
    // ahead of it.
    connect(&ftp, &tcTrellFtp::ftpDataTransferProgress, this, [this](qint64 done, qint64) {
        if (done > 0)
            m_server->Kill();
    });
    QVERIFY(ftp.SendPutFile(QStringLiteral("big.bin"), source));
    QTRY_COMPARE_WITH_TIMEOUT(error.count(), 1, kWaitMs);
    // Six attempts fail, but the command reports a single error, and it leaves the queue.
    QCOMPARE(Codes(error), QList<int>{9});
    QVERIFY(complete.isEmpty());
    QCOMPARE(ftp.PendingCount(), 0);

    const QStringList lines = capture.Take();
    QStringList failures;
    for (const QString& line : lines) {
        // The capture holds other output too; only the client's own failure lines are compared.
        if (line.contains(QStringLiteral("FAILED")) && line.startsWith(QStringLiteral("TrellFTP")))
            failures << line;
    }
    // Retry 0 is the first attempt, so 0 to 5 make six attempts, and the closing line for the
    // whole command makes seven lines.
    QCOMPARE(failures,
             (QStringList{
                 QStringLiteral("TrellFTP: File Put FAILED (retry 0 of 5)."),
                 QStringLiteral("TrellFTP: File Put FAILED (retry 1 of 5)."),
                 QStringLiteral("TrellFTP: File Put FAILED (retry 2 of 5)."),
                 QStringLiteral("TrellFTP: File Put FAILED (retry 3 of 5)."),
                 QStringLiteral("TrellFTP: File Put FAILED (retry 4 of 5)."),
                 QStringLiteral("TrellFTP: File Put FAILED (retry 5 of 5)."),
                 QStringLiteral("TrellFTP: Command File Put FAILED (all retries failed)."),
             }));
}

// A put whose passive-mode answer is in before it looks starts its data connection at once, not
// at libcurl's next look at the transfer, a second later. The worker runs in this thread, so the
// answer goes out between the log-in step and the put.
void tst_tcTrellFtp::passiveAnswerAlreadyInStartsTheDataAtOnce()
{
    QVERIFY(StartServer());
    const QByteArray content = RandomBytes(64 * 1024);
    const QString source = m_local->filePath(QStringLiteral("source.bin"));
    QVERIFY(WriteBytes(source, content));
    tcFtpStep step;
    step.host = QStringLiteral("127.0.0.1");
    step.port = m_account.port;
    step.user = m_account.user;
    step.password = m_account.password;
    step.remote = QStringLiteral("put.bin");
    step.local = source;

    // One worker runs both steps, so the put goes on from the log-in of the first. RunStep()
    // reports its end before it returns, which is why the spy can be read without waiting.
    tcFtpWorker worker;
    QSignalSpy finished(&worker, &tcFtpWorker::sig_step_finished);
    step.step = 1;
    worker.RunStep(1, step);
    QVERIFY(m_server->AnswerPassiveAhead());
    step.step = 2;
    // Started only after the early answer is out, so the time measured is that of the put alone.
    QElapsedTimer clock;
    clock.start();
    worker.RunStep(2, step);
    const qint64 elapsed = clock.elapsed();
    QCOMPARE(finished.count(), 2);
    // The first value is the number passed to RunStep(), which ties each report to its step.
    QCOMPARE(finished[0], (QList<QVariant>{1, tcFtpWorker::kEndDone}));
    QCOMPARE(finished[1], (QList<QVariant>{2, tcFtpWorker::kEndDone}));
    QCOMPARE(Sha256(ReadFile(Served(QStringLiteral("put.bin")))), Sha256(content));
    // Half the second it would wait for.
    QVERIFY2(elapsed < 500, qPrintable(QStringLiteral("the put took %1 ms").arg(elapsed)));
}

void tst_tcTrellFtp::failedAttemptsUpToTheRetries_data()
{
    QTest::addColumn<int>("failures");
    QTest::addColumn<bool>("completes");
    // A command has six attempts, the first and five retries. Five failures leave one attempt to
    // complete, six leave none.
    QTest::newRow("five failed attempts, the sixth completes") << 5 << true;
    QTest::newRow("six failed attempts give the command up") << 6 << false;
}

// The fetch is aborted while it moves, once in each attempt, as often as the row says.
void tst_tcTrellFtp::failedAttemptsUpToTheRetries()
{
    QFETCH(int, failures);
    QFETCH(bool, completes);
    // Slow enough that an attempt is still moving when its abort arrives.
    QVERIFY(StartServer(1024 * 1024));
    const QByteArray content = RandomBytes(2 * 1024 * 1024);
    QVERIFY(WriteBytes(Served(QStringLiteral("big.bin")), content));
    const QString fetched = m_local->filePath(QStringLiteral("fetched.bin"));

    tcDebugCapture capture;
    tcTrellFtp ftp;
    ftp.setIpAddr(QStringLiteral("127.0.0.1"));
    ftp.setAccount(m_account);
    QSignalSpy complete(&ftp, &tcTrellFtp::ftpCommandComplete);
    QSignalSpy error(&ftp, &tcTrellFtp::ftpCommandError);
    int aborted = 0;
    int failed = 0;
    // Adds to a running total, so it relies on Take() handing out each captured line once. The
    // text matches the line of a failed attempt but not the closing line of a command given up.
    const auto countFailures = [&] {
        failed += capture.Take().filter(QStringLiteral("FAILED (retry")).size();
    };
    // An attempt's progress arrives before its failure is told, so a new abort waits until the
    // last one has failed its attempt.
    connect(&ftp, &tcTrellFtp::ftpDataTransferProgress, this, [&](qint64 done, qint64) {
        countFailures();
        // At the start both counts are 0, so the first moving report aborts and makes aborted 1.
        // Further reports of that attempt see 1 against 0 and do nothing. Once its failure is
        // logged, failed is 1 as well and the next attempt can be aborted. The last condition lets
        // the sixth attempt run through when the row asks for five.
        if (done > 0 && aborted == failed && aborted < failures) {
            ++aborted;
            ftp.abort();
        }
    });
    QVERIFY(ftp.SendGetFile(fetched, QStringLiteral("big.bin"), content.size()));
    QTRY_COMPARE_WITH_TIMEOUT(complete.count() + error.count(), 1, kWaitMs);
    // The last failure may be logged with no progress report after it, as when the sixth attempt
    // is aborted, so the lines still waiting are counted here.
    countFailures();
    QCOMPARE(failed, failures);
    // The wait ended on a sum of 1, so finding the code in the expected spy also means that the
    // other one is empty.
    QCOMPARE(Codes(completes ? complete : error), QList<int>{tcTrellFtp::kCodeGet});
    if (completes)
        QCOMPARE(Sha256(ReadFile(fetched)), Sha256(content));
}

void tst_tcTrellFtp::refusedConnectGivesTheCommandCode_data()
{
    // Picks the command to send in the test: 0 a put, 1 a get, 2 a delete.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("code");
    QTest::newRow("put") << 0 << 9;
    QTest::newRow("get") << 1 << 8;
    QTest::newRow("delete") << 2 << 10;
}

void tst_tcTrellFtp::refusedConnectGivesTheCommandCode()
{
    QFETCH(int, kind);
    QFETCH(int, code);

    // A port that was just free: nothing listens there.
    QTcpServer probe;
    // Port 0 lets the system choose a free port.
    QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
    tcFtpAccount account;
    // Read before close(), since a QTcpServer that is not listening gives 0 as its port.
    account.port = probe.serverPort();
    probe.close();
    const QString local = m_local->filePath(QStringLiteral("local.bin"));
    // The put needs a source that exists, or it would be refused before it tried to connect.
    QVERIFY(WriteBytes(local, "abc"));

    tcDebugCapture capture;
    tcTrellFtp ftp;
    ftp.setIpAddr(QStringLiteral("127.0.0.1"));
    ftp.setAccount(account);
    QSignalSpy error(&ftp, &tcTrellFtp::ftpCommandError);
    QSignalSpy complete(&ftp, &tcTrellFtp::ftpCommandComplete);
    if (kind == 0)
        QVERIFY(ftp.SendPutFile(QStringLiteral("remote.bin"), local));
    else if (kind == 1)
        QVERIFY(ftp.SendGetFile(local, QStringLiteral("remote.bin"), 3));
    else
        ftp.SendDeleteFile(QStringLiteral("remote.bin"));
    QTRY_COMPARE_WITH_TIMEOUT(error.count(), 1, kWaitMs);
    QCOMPARE(Codes(error), QList<int>{code});
    // The second argument gives the kind of failure; a fetch past its limit gives kErrorTooLarge
    // instead.
    QCOMPARE(error[0].at(1).toInt(), tcTrellFtp::kErrorTransfer);
    QVERIFY(complete.isEmpty());
    // The first attempt and five retries, each of the connect step.
    QCOMPARE(capture.Take().filter(QStringLiteral("FAILED (retry")).size(), 6);
}

void tst_tcTrellFtp::fetchPastItsLimitFailsAtOnce_data()
{
    QTest::addColumn<bool>("sizeAnswered");
    QTest::addColumn<int>("size");
    // What libcurl says of a fetch it ended; empty when the fetch completes.
    QTest::addColumn<QString>("ended");

    // Several of libcurl's 16 KiB writes.
    constexpr int kLimit = 64 * 1024;
    const QString announced = QStringLiteral("Maximum file size exceeded");
    const QString written = QStringLiteral("Failed writing received data to disk/application");
    QTest::newRow("size announced, at the limit") << true << kLimit << QString();
    // With the size known ahead, libcurl can refuse the 65537 bytes before any data moves. Without
    // it, the excess shows only as the data arrives, and the fetch ends with a write error, as in
    // the last row.
    QTest::newRow("size announced, one past") << true << kLimit + 1 << announced;
    QTest::newRow("size not announced, at the limit") << false << kLimit << QString();
    QTest::newRow("size not announced, one past") << false << kLimit + 1 << written;
}

// A fetch past its byte limit fails at once, told apart from a transfer that failed, and takes
// no more than the limit; at the limit it completes.
void tst_tcTrellFtp::fetchPastItsLimitFailsAtOnce()
{
    QFETCH(bool, sizeAnswered);
    QFETCH(int, size);
    QFETCH(QString, ended);
    // Must equal the limit the rows are built on, and the 65536 in the message expected below.
    constexpr qint64 kLimit = 64 * 1024;
    QVERIFY(StartServer(0, sizeAnswered));
    const QByteArray content = RandomBytes(size);
    QVERIFY(WriteBytes(Served(QStringLiteral("playlist.lst")), content));
    const QString fetched = m_local->filePath(QStringLiteral("fetched.lst"));

    tcDebugCapture capture;
    tcTrellFtp ftp;
    ftp.setIpAddr(QStringLiteral("127.0.0.1"));
    ftp.setAccount(m_account);
    QSignalSpy complete(&ftp, &tcTrellFtp::ftpCommandComplete);
    QSignalSpy error(&ftp, &tcTrellFtp::ftpCommandError);
    QVERIFY(ftp.SendGetFile(fetched, QStringLiteral("playlist.lst"), kLimit));
    QTRY_COMPARE_WITH_TIMEOUT(complete.count() + error.count(), 1, kWaitMs);
    const QStringList lines = capture.Take();
    // Holds for each row: a fetch within the limit succeeds at the first attempt, and one past it
    // would only run into the limit again.
    QCOMPARE(lines.filter(QStringLiteral("FAILED (retry")), QStringList());
    if (ended.isEmpty()) {
        QCOMPARE(Codes(complete), QList<int>{tcTrellFtp::kCodeGet});
        QCOMPARE(Sha256(ReadFile(fetched)), Sha256(content));
        return;
    }
    QCOMPARE(error.count(), 1);
    QCOMPARE(error[0], (QList<QVariant>{tcTrellFtp::kCodeGet, tcTrellFtp::kErrorTooLarge}));
    // Compares whole lines, as contains() on a string list does, so libcurl's text must follow the
    // prefix exactly.
    QVERIFY2(lines.contains(QStringLiteral("TrellFTP: get: ") + ended),
             qPrintable(lines.join('\n')));
    QVERIFY(lines.contains(QStringLiteral(
        "TrellFTP: Command File Get FAILED (larger than 65536 bytes, not retried).")));
    // Also holds when no file is left behind, as QFileInfo gives a missing file the size 0.
    QVERIFY(QFileInfo(fetched).size() <= kLimit);
    QCOMPARE(ftp.PendingCount(), 0);
}

void tst_tcTrellFtp::putFtpSendsTheFile()
{
    QVERIFY(StartServer());
    // The send names this folder as its target, so it is made on the server first.
    QVERIFY(QDir(m_served->path()).mkdir(QStringLiteral("update")));
    const QByteArray content = RandomBytes(300 * 1024);
    const QString source = m_local->filePath(QStringLiteral("release.tgz"));
    QVERIFY(WriteBytes(source, content));
    // Kept in a variable because the constructor gets a bare pointer; the bytes of a temporary
    // would be gone after that statement.
    const QByteArray local = source.toLocal8Bit();
    tcFileXPutFtp send(nullptr, 0, local.constData(), "update", "release.tgz", kLoopback, 30);
    send.SetAccount(m_account);
    QSignalSpy status(&send, &tcFileX::sig_filex_status);
    QSignalSpy progress(&send, &tcFileX::sig_filex_progress);
    QSignalSpy timeout(&send, &tcFileX::sig_filex_timeout);
    send.start();
    QTRY_COMPARE_WITH_TIMEOUT(status.count(), 1, kWaitMs);
    // Status 2 is the successful end; the failures in the tests below come with status 4.
    QCOMPARE(status[0], (QList<QVariant>{2, QStringLiteral("transfer is complete")}));
    QVERIFY(!progress.isEmpty());
    // The last report must have reached the total: 307200 of 307200 bytes.
    QCOMPARE(progress.last(), (QList<QVariant>{content.size(), content.size()}));
    QCOMPARE(Sha256(ReadFile(Served(QStringLiteral("update/release.tgz")))), Sha256(content));
    QVERIFY(timeout.isEmpty());
}

// No server is started and no account set, as the missing file must end the send before it needs
// either.
void tst_tcTrellFtp::putFtpWithoutLocalFileFails()
{
    const QByteArray local = m_local->filePath(QStringLiteral("missing.tgz")).toLocal8Bit();
    tcFileXPutFtp send(nullptr, 0, local.constData(), "update", "release.tgz", kLoopback, 30);
    QSignalSpy status(&send, &tcFileX::sig_filex_status);
    send.start();
    // Checked without waiting: the failure is reported from within start().
    QCOMPARE(status.count(), 1);
    QCOMPARE(status[0], (QList<QVariant>{4, QStringLiteral("File read failed")}));
}

void tst_tcTrellFtp::putFtpStalledTimesOut()
{
    QVERIFY(StartServer());
    // A server that has stopped still has its connections accepted by the system, but answers
    // nothing: the client waits without moving a byte.
    QVERIFY(::kill(pid_t(m_server->ProcessId()), SIGSTOP) == 0);
    const QString source = m_local->filePath(QStringLiteral("release.tgz"));
    QVERIFY(WriteBytes(source, RandomBytes(1000)));
    const QByteArray local = source.toLocal8Bit();
    tcFileXPutFtp send(nullptr, 0, local.constData(), "", "release.tgz", kLoopback, 5);
    send.SetAccount(m_account);
    send.SetTimerIntervals(20, 300);
    QSignalSpy status(&send, &tcFileX::sig_filex_status);
    QSignalSpy timeout(&send, &tcFileX::sig_filex_timeout);
    send.start();
    QTRY_COMPARE_WITH_TIMEOUT(status.count(), 1, kWaitMs);
    QCOMPARE(status[0], (QList<QVariant>{4, QStringLiteral("Timed Out")}));
    // The stall ends the send through the status signal, with code 4, and not through the separate
    // timeout signal.
    QVERIFY(timeout.isEmpty());
}

void tst_tcTrellFtp::putFtpProgressChecks_data()
{
    // Pairs in one flat list, bytes done and then the total: 100, 1000, 50, 1000 means 100 of 1000
    // followed by 50 of 1000.
    QTest::addColumn<QList<qint64>>("reports");
    QTest::addColumn<QString>("end");

    QTest::newRow("progress that runs backwards")
        << QList<qint64>{100, 1000, 50, 1000} << "4 Device may be out of storage space.";
    // The smallest step back, 100 to 99, already ends the send; the next row shows that an equal
    // count does not.
    QTest::newRow("one byte backwards")
        << QList<qint64>{100, 1000, 99, 1000} << "4 Device may be out of storage space.";
    QTest::newRow("the same progress again")
        << QList<qint64>{100, 1000, 100, 1000} << "progress 100/1000";
    // The bytes done rise from 100 to 200, so it is the change of the total alone that fails the
    // send.
    QTest::newRow("a total that changes")
        << QList<qint64>{100, 1000, 200, 2000} << "4 Device may be out of storage space.";
    // A total of 0 in the first report does not bind the later ones, so 1000 is accepted after it.
    QTest::newRow("a first report of nothing, then anything")
        << QList<qint64>{0, 0, 500, 1000} << "progress 500/1000";
    QTest::newRow("progress forwards")
        << QList<qint64>{100, 1000, 1000, 1000} << "progress 1000/1000";
}

// The send is never started: the reports go straight to its handler, so no server is needed and
// the file names are mere fillers.
void tst_tcTrellFtp::putFtpProgressChecks()
{
    QFETCH(QList<qint64>, reports);
    QFETCH(QString, end);

    tcFileXPutFtp send(nullptr, 0, "x", "", "x", kLoopback, 30);
    // Keeps only the latest signal. The signals arrive during the handler call, in the same
    // thread, so after the loop this is the answer to the last report.
    QString seen;
    connect(&send, &tcFileX::sig_filex_status, this, [&seen](int code, const QString& text) {
        seen = QStringLiteral("%1 %2").arg(code).arg(text);
    });
    connect(&send, &tcFileX::sig_filex_progress, this, [&seen](int value, int maximum) {
        seen = QStringLiteral("progress %1/%2").arg(value).arg(maximum);
    });
    // Steps by two through the pairs; the bound keeps the second index inside the list.
    for (int i = 0; i + 1 < reports.size(); i += 2)
        send.onFtpDataTransferProgress(reports[i], reports[i + 1]);
    QCOMPARE(seen, end);
}

// Runs the tests under a QCoreApplication, which gives the event loop the waits need without a
// display.
QTEST_GUILESS_MAIN(tst_tcTrellFtp)
#include "tst_tcTrellFtp.moc"

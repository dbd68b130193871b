// The desktop program's link to the real logger program, run as a service of the process back
// end in a private state folder, so nothing is installed in the system.
#include "gui/app/tcAppGlobal.h"

#include "common/platform/ServiceControl.h"
#include "gui/comm/tcCommAnnounce.h"
#include "tests/support/FileBytes.h"
#include "tests/support/tcAppTestEnvironment.h"
#include "tests/support/tcFakeAdapters.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QtTest>

#include <memory>

namespace {

// An upper limit, not a fixed delay: the QTRY macros and waitForFinished() go on as soon as their
// condition holds, so the full 15 seconds pass only when something fails.
constexpr int kStartMs = 15000;

} // namespace

class tst_LoggerLink : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void settersWriteOnlyChanges_data();
    void settersWriteOnlyChanges();
    void portChangeRestartsTheLoggerWhichFilesOurLines();

private:
    QString StateFolder() const { return m_env.Path("tmp") + QStringLiteral("/services"); }
    // The setters' results are read back from here through a fresh QSettings, so the tests check
    // the file itself and not a value held by the application object.
    QString HelmsviewIni() const
    {
        return m_env.Path("common") + QStringLiteral("/Quillfaire/Helmsview/helmsview.ini");
    }
    QString Logs(const char* folder) const
    {
        return m_env.Path("common") + QStringLiteral("/Quillfaire/K7Logs/") + QLatin1String(folder);
    }
    // Made with the same state folder that initTestCase() puts into K7_SERVICE_STATE_DIR; the two
    // must agree, or the test would look for the service in another place than the logger program
    // installs it.
    tcProcessServiceControl Control() const
    {
        return tcProcessServiceControl(QLatin1String(tcLoggerSettings::kLoggerServiceName),
                                       StateFolder());
    }
    // Gives the program's exit code, or -1 when it did not start, crashed or ran longer than
    // kStartMs, so a single comparison with 0 covers these failures too.
    int RunLogger(const QString& argument) const
    {
        QProcess program;
        program.start(QStringLiteral(K7_LOGGER_PROGRAM), {argument});
        if (!program.waitForFinished(kStartMs) || program.exitStatus() != QProcess::NormalExit)
            return -1;
        return program.exitCode();
    }
    // Replaces just the card list; the restart of the logger is left as tcAppSeams has it, because
    // the port test needs a real restart.
    std::unique_ptr<tcAppGlobal> Start() const
    {
        tcAppSeams seams;
        seams.listAdapters = [] { return TwoCards(); };
        return std::make_unique<tcAppGlobal>(QStringList{QStringLiteral("/opt/k7/Helmsview"),
                                                         QStringLiteral("-data"),
                                                         m_env.Path("data")},
                                             seams);
    }

    tcAppTestEnvironment m_env;
};

void tst_LoggerLink::initTestCase()
{
    QVERIFY(m_env.IsValid());
    // The programs this test starts inherit the back end and its folder.
    qputenv("K7_SERVICE_BACKEND", "process");
    // Must be set before the first QProcess starts, as a child gets the environment as it is at
    // that moment.
    qputenv("K7_SERVICE_STATE_DIR", StateFolder().toLocal8Bit());
    // A short tick of the logger files its lines within a second.
    qputenv("K7_LOGGER_TICK_MS", "100");
}

void tst_LoggerLink::init()
{
    m_env.Clear();
}

// Runs after a failed test as well, so a logger left running does not reach into the next one. The
// wait is made only if Stop() succeeded; if the process still runs after kStartMs, the macro
// returns and Delete() is not reached. The result of Delete() is dropped because
// settersWriteOnlyChanges() installs no service.
void tst_LoggerLink::cleanup()
{
    tcProcessServiceControl control = Control();
    if (control.Stop())
        QTRY_VERIFY_WITH_TIMEOUT(!control.IsRunning(), kStartMs);
    static_cast<void>(control.Delete());
}

void tst_LoggerLink::settersWriteOnlyChanges_data()
{
    // The defaults must equal those of the application, since the test's first call expects that
    // setting them changes nothing. The u suffix matters: QTest checks that the type of the value
    // fits the uint column.
    QTest::addColumn<QString>("key");
    QTest::addColumn<uint>("defaultValue");

    QTest::newRow("udp port") << "Logger UDP port" << 52100u;
    QTest::newRow("files sys") << "LoggerMaxFilesSys" << 30u;
    QTest::newRow("filesize sys") << "LoggerMaxFilesizeSys" << 500u;
    QTest::newRow("files lio") << "LoggerMaxFilesLio" << 30u;
    QTest::newRow("filesize lio") << "LoggerMaxFilesizeLio" << 500u;
}

void tst_LoggerLink::settersWriteOnlyChanges()
{
    QFETCH(QString, key);
    QFETCH(uint, defaultValue);

    const auto app = Start();
    // Picks the setter by the row's key. The last return takes whatever is left, at present
    // "LoggerMaxFilesizeLio", so a row with a new key needs its own branch here.
    const auto set = [&app, &key](uint value) {
        if (key == "Logger UDP port")
            return app->set_logger_udp_port(static_cast<uint16_t>(value));
        if (key == "LoggerMaxFilesSys")
            return app->set_logger_max_files_sys(value);
        if (key == "LoggerMaxFilesizeSys")
            return app->set_logger_max_filesize_sys(value);
        if (key == "LoggerMaxFilesLio")
            return app->set_logger_max_files_lio(value);
        return app->set_logger_max_filesize_lio(value);
    };
    const QString fullKey = QStringLiteral("Network/") + key;
    // For "LoggerMaxFilesSys" the calls run as 30, 31, 31 and return false, true, false. The first
    // must not even create the key; the last shows that a value is compared with the current one
    // and not with the default.
    QVERIFY(!set(defaultValue));
    QVERIFY(!QSettings(HelmsviewIni(), QSettings::IniFormat).contains(fullKey));
    QVERIFY(set(defaultValue + 1));
    QCOMPARE(QSettings(HelmsviewIni(), QSettings::IniFormat).value(fullKey).toUInt(),
             defaultValue + 1);
    QVERIFY(!set(defaultValue + 1));
}

void tst_LoggerLink::portChangeRestartsTheLoggerWhichFilesOurLines()
{
    QCOMPARE(RunLogger(QStringLiteral("-install")), 0);
    QCOMPARE(RunLogger(QStringLiteral("-start")), 0);
    tcProcessServiceControl control = Control();
    QTRY_VERIFY_WITH_TIMEOUT(control.RunningPid() != 0, kStartMs);
    // Kept to tell the old process from the new one, as the service name stays the same over the
    // restart.
    const qint64 firstPid = control.RunningPid();
    // Counts over the files of the Console folder together. The first logger's lines stay there
    // after the restart, so the count goes from 2 to 4 and does not begin again.
    const auto listening = [this] {
        return ReadFolderFiles(Logs("Console")).count("LoggingRx interface IP = 0.0.0.0\n");
    };
    // Both receivers of the first logger listen.
    QTRY_COMPARE_WITH_TIMEOUT(listening(), 2, kStartMs);

    const auto app = Start();
    QVERIFY(app->set_logger_udp_port(52101));
    QCOMPARE(QSettings(HelmsviewIni(), QSettings::IniFormat)
                 .value(QStringLiteral("Network/Logger UDP port"))
                 .toInt(),
             52101);
    // Attached after the port was set, so the two entries counted below come from the restart
    // alone. Index 2 is the signal's third argument, the message text.
    QSignalSpy written(app.get(), &tcAppGlobalBase::sig_write_to_log);
    QVERIFY(app->restart_logger_service());
    QCOMPARE(written.size(), 2);
    QCOMPARE(written[0][2].toString(),
             QStringLiteral("The service \"Telvinet IP Logger\" was stopped."));
    QCOMPARE(written[1][2].toString(),
             QStringLiteral("The service \"Telvinet IP Logger\" was started."));
    // A pid of 0 means that no logger runs yet; without this wait the comparison below could pass
    // on 0 alone.
    QTRY_VERIFY_WITH_TIMEOUT(control.RunningPid() != 0, kStartMs);
    QVERIFY(control.RunningPid() != firstPid);
    // Both of the new logger's receivers listen once it has logged them.
    QTRY_COMPARE_WITH_TIMEOUT(listening(), 4, kStartMs);

    // The main window's way: the lines go out through the announce channel, to the log group on
    // the loopback card. The card is the base's alone: the ini file keeps none, so the logger
    // listens on every card.
    app->nic().tcNicChoice::set_nic(QStringLiteral("127.0.0.1"),
                                    QStringLiteral("00:00:00:00:00:00"));
    tcCommAnnounce channel(1);
    channel.FollowNetworkCard(app->nic());
    channel.Init("238.38.38.38", tcCommAnnounce::kAnnouncePort, tcCommAnnounce::kModeGroup);
    // A line sent before the channel is open could be lost, so the sender is set only after this
    // wait.
    QTRY_VERIFY_WITH_TIMEOUT(channel.IsOpen(), kStartMs);
    app->log_lines().set_log_line_sender(
        [&channel](const char* line) { return channel.SendLoggerMessage(line); });
    // The process id sets this run's line apart from others in the System log.
    const QByteArray marker = "link" + QByteArray::number(QCoreApplication::applicationPid());
    app->log_lines().send_log_line("7", marker.constData());
    // The sender holds a reference to the local channel, which is destroyed before app because it
    // was declared later; clearing it keeps app from calling into a dead object.
    app->log_lines().set_log_line_sender({});
    // The logger files the line in its own time, so the folder is read again until the line
    // appears. On failure the last 2000 bytes are shown.
    QTRY_VERIFY2_WITH_TIMEOUT(
        ReadFolderFiles(Logs("System")).contains("Logger  : [7] " + marker + "\n"),
        ReadFolderFiles(Logs("System")).right(2000).constData(), kStartMs);
}

QTEST_MAIN(tst_LoggerLink)
#include "tst_LoggerLink.moc"

/*
 * Checks how a service is installed, started, stopped and removed through two back ends with one
 * interface. The systemd one writes a unit file and runs systemctl and useradd, which are replaced
 * here by a recorder, so the tests compare the exact commands and choose their exit codes. The
 * process one keeps a record and a pid file in a state folder and is tested with real programs.
 * Both work in a temporary folder made afresh for each test, and failures are reported as errno
 * values.
 */
#include "common/platform/ServiceControl.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace {

// What a fake systemctl or useradd was asked, and what it answers.
struct tcProgramLog
{
    // Calls are kept in the order they were made, since the tests check the sequence as well as
    // the commands.
    QStringList calls;
    // Exit codes by the call's text ("systemctl enable unit"); 0 for any other.
    QHash<QString, int> results;

    // The returned function holds a pointer to this log, so the log has to outlive the control
    // that uses it. The tests declare the log first for that reason.
    tfRunProgram runner()
    {
        return [this](const QString& program, const QStringList& arguments) {
            // Program and arguments are joined with single spaces, and the same text is the key
            // into the results.
            const QString call = (QStringList{program} + arguments).join(QLatin1Char(' '));
            calls << call;
            return results.value(call, 0);
        };
    }
};

QString CurrentUser()
{
    // getpwuid returns null when the user id has no entry, as can happen in a container. The empty
    // name then fails the check in systemdCreate().
    const passwd* user = getpwuid(getuid());
    return user ? QString::fromLocal8Bit(user->pw_name) : QString();
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

tcServiceDefinition Definition(const QString& executable)
{
    // Only the basics are filled in. Account, environment and owned folder stay at their defaults
    // until a test sets them, so no account is asked for by default.
    tcServiceDefinition definition;
    definition.displayName = QStringLiteral("Test Service");
    definition.description = QStringLiteral("Test service, 100% tested");
    definition.executable = executable;
    return definition;
}

// This is what the display name "Test Service" becomes as a unit name. The expected commands and
// the file names below depend on the two matching.
const QString kUnit = QStringLiteral("test-service");
const QString kIsActive = QStringLiteral("systemctl is-active --quiet test-service");

} // namespace

class tst_ServiceControl : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void unitName_data();
    void unitName();
    void unitText();

    void systemdCreate();
    void systemdCreateMakesMissingAccount();
    void systemdCreateRefusesBadAccount();
    void systemdCreateUndoneWhenEnableFails();
    void systemdStartStopDelete_data();
    void systemdStartStopDelete();

    void processInstallAndRemove();
    void processStartRunsTheRecordedProgram();
    void processStopSignalsOnlyTheRecordedProgram();

    void backendChosenByEnvironment();
    void placementNamesBackEndAndUser_data();
    void placementNamesBackEndAndUser();

private:
    QString unitFolder() const { return m_dir->filePath(QStringLiteral("units")); }
    QString stateFolder() const { return m_dir->filePath(QStringLiteral("state")); }
    QString unitPath() const { return unitFolder() + QStringLiteral("/test-service.service"); }

    // Replaced before each test; destroying the old object deletes its folder with the units and
    // records in it.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_ServiceControl::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Only the unit folder is made. The state folder is left missing, so the process back end has
    // to create it when it installs a service.
    QVERIFY(QDir().mkpath(unitFolder()));
}

void tst_ServiceControl::unitName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("unit");
    QTest::newRow("the logger") << "Telvinet IP Logger"
                                << "telvinet-ip-logger";
    // Letters are lowered, each run of other characters becomes one hyphen, and runs at the ends
    // vanish. Here "..", "/../", the space and "_" each give one hyphen, so no dots or slashes are
    // left that could lead out of the unit folder.
    QTest::newRow("runs of other characters") << "  A..b/../C d_9 "
                                              << "a-b-c-d-9";
}

void tst_ServiceControl::unitName()
{
    QFETCH(QString, name);
    QFETCH(QString, unit);
    QCOMPARE(ServiceUnitName(name), unit);
}

// Quotes, "$" and "%" in values cannot change what systemd runs, and a line break in the
// description cannot add a setting.
void tst_ServiceControl::unitText()
{
    tcServiceDefinition definition =
        Definition(QStringLiteral("/opt/k7 \"x\"/$HOME/100%/K7Logger"));
    // The line break must come out as a space. Otherwise "User=root" would stand on a line of its
    // own and be read as a setting.
    definition.description = QStringLiteral("Logs 100%\nUser=root");
    definition.account = QStringLiteral("k7logger");
    // systemd replaces %h with a home directory, so the percent sign has to be doubled for the
    // value to arrive as written. The blank in the path is why the whole assignment is quoted.
    definition.environment << QStringLiteral("K7_COMMON_APPDATA=/srv/a b/%h");

    const QByteArray expected = "[Unit]\n"
                                "Description=Logs 100%% User=root\n"
                                "Wants=network-online.target\n"
                                "After=network-online.target\n"
                                "\n"
                                "[Service]\n"
                                "Type=simple\n"
                                "ExecStart=\"/opt/k7 \\\"x\\\"/$$HOME/100%%/K7Logger\"\n"
                                "Restart=on-failure\n"
                                "RestartSec=5\n"
                                "User=k7logger\n"
                                "Group=k7logger\n"
                                "Environment=\"K7_COMMON_APPDATA=/srv/a b/%%h\"\n"
                                "NoNewPrivileges=yes\n"
                                "PrivateTmp=yes\n"
                                "ProtectSystem=full\n"
                                "\n"
                                "[Install]\n"
                                "WantedBy=multi-user.target\n";
    QCOMPARE(tcSystemdServiceControl::UnitText(definition), expected);
}

void tst_ServiceControl::systemdCreate()
{
    tcProgramLog log;
    tcSystemdServiceControl control(QStringLiteral("Test Service"), unitFolder(), log.runner());
    // Nothing is installed yet, which Open reports as ENOENT.
    QCOMPARE(control.Open(), ENOENT);

    tcServiceDefinition definition = Definition(QStringLiteral("/usr/bin/k7"));
    // An account that exists: nothing is made, and the folder is handed to it.
    definition.account = CurrentUser();
    // Neither part of this path exists yet, so Create has to make the parent as well. Handing the
    // folder to the current user works without root rights.
    definition.ownedFolder = m_dir->filePath(QStringLiteral("appdata/K7Logs"));
    QVERIFY(!definition.account.isEmpty());
    QCOMPARE(control.Create(definition), 0);

    // The reload comes first so that systemd knows the new unit when it is enabled. No useradd
    // appears, since the account exists.
    QCOMPARE(log.calls, (QStringList{"systemctl daemon-reload", "systemctl enable " + kUnit}));
    QCOMPARE(ReadFile(unitPath()), tcSystemdServiceControl::UnitText(definition));
    // A unit that other users could write would let them choose what the service runs.
    QCOMPARE(QFileInfo(unitPath()).permissions() & QFile::WriteOther, QFile::Permissions());
    QVERIFY(QFileInfo(definition.ownedFolder).isDir());
    QCOMPARE(control.Open(), 0);

    // The log is emptied so that the next comparison sees the second Create alone. That one has to
    // stop at the existing unit without running a program.
    log.calls.clear();
    QCOMPARE(control.Create(definition), EEXIST);
    QCOMPARE(log.calls, QStringList());
}

void tst_ServiceControl::systemdCreateMakesMissingAccount()
{
    tcProgramLog log;
    tcSystemdServiceControl control(QStringLiteral("Test Service"), unitFolder(), log.runner());
    tcServiceDefinition definition = Definition(QStringLiteral("/usr/bin/k7"));
    definition.account = QStringLiteral("k7-no-such-user");

    // The fake useradd makes nothing, so the service cannot be installed.
    QCOMPARE(control.Create(definition), ENOENT);
    // This one call is the whole log: with the account still missing after useradd, Create gives
    // up before it writes a unit or calls systemctl.
    QCOMPARE(log.calls, QStringList{"useradd --system --user-group --no-create-home --home-dir "
                                    "/nonexistent --shell /usr/sbin/nologin k7-no-such-user"});
    QVERIFY(!QFile::exists(unitPath()));
}

void tst_ServiceControl::systemdCreateRefusesBadAccount()
{
    tcProgramLog log;
    tcSystemdServiceControl control(QStringLiteral("Test Service"), unitFolder(), log.runner());
    tcServiceDefinition definition = Definition(QStringLiteral("/usr/bin/k7"));
    // Written into the unit as it stands, this name would add a second User line. It has to be
    // refused before useradd or systemctl is run.
    definition.account = QStringLiteral("k7\nUser=root");
    QCOMPARE(control.Create(definition), EINVAL);
    QCOMPARE(log.calls, QStringList());
    QVERIFY(!QFile::exists(unitPath()));
}

void tst_ServiceControl::systemdCreateUndoneWhenEnableFails()
{
    tcProgramLog log;
    // Only the enable call fails; the reload before it still answers 0, so the unit file has been
    // written by the time the error comes.
    log.results.insert("systemctl enable " + kUnit, 1);
    tcSystemdServiceControl control(QStringLiteral("Test Service"), unitFolder(), log.runner());
    QCOMPARE(control.Create(Definition(QStringLiteral("/usr/bin/k7"))), EIO);
    QVERIFY(!QFile::exists(unitPath()));
    // The second reload follows the removal of the unit file, so that systemd forgets the unit it
    // has just read. The failure itself is reported as EIO.
    QCOMPARE(log.calls, (QStringList{"systemctl daemon-reload", "systemctl enable " + kUnit,
                                     "systemctl daemon-reload"}));
}

void tst_ServiceControl::systemdStartStopDelete_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<bool>("installed");
    // 0 means the service is running; the rows use 3, which systemctl gives for an inactive unit.
    QTest::addColumn<int>("isActive"); // exit code of "systemctl is-active"
    QTest::addColumn<int>("result");   // of the operation; for Stop 1 when it asked
    QTest::addColumn<QStringList>("calls");

    const QString start = QStringLiteral("systemctl start ") + kUnit;
    // With --no-block systemctl returns once the stop is queued, so a true result from Stop means
    // that the stop was asked for, not that the service has ended.
    const QString stop = QStringLiteral("systemctl stop --no-block ") + kUnit;
    QTest::newRow("start a stopped service")
        << "start" << true << 3 << 0 << QStringList{kIsActive, start};
    // A running service is left alone: the state is asked, EALREADY comes back, and no start
    // command follows.
    QTest::newRow("start a running service")
        << "start" << true << 0 << EALREADY << QStringList{kIsActive};
    QTest::newRow("stop a running service")
        << "stop" << true << 0 << 1 << QStringList{kIsActive, stop};
    QTest::newRow("stop a stopped service") << "stop" << true << 3 << 0 << QStringList{kIsActive};
    // Disabling comes before the reload because it needs the unit that is about to go. The state
    // is not asked for here, so the 3 plays no part in this row.
    QTest::newRow("delete") << "delete" << true << 3 << 0
                            << QStringList{"systemctl disable " + kUnit,
                                           QStringLiteral("systemctl daemon-reload")};
    // Without a unit file there is nothing to disable, so ENOENT has to come back before any
    // command is run.
    QTest::newRow("delete what is not installed")
        << "delete" << false << 3 << ENOENT << QStringList();
}

void tst_ServiceControl::systemdStartStopDelete()
{
    QFETCH(QString, operation);
    QFETCH(bool, installed);
    QFETCH(int, isActive);
    QFETCH(int, result);
    QFETCH(QStringList, calls);

    // An empty unit file is enough to count as installed, since Delete is expected to tell the two
    // cases apart by the file being there.
    if (installed) {
        QFile unit(unitPath());
        QVERIFY(unit.open(QIODevice::WriteOnly));
    }
    tcProgramLog log;
    log.results.insert(kIsActive, isActive);
    tcSystemdServiceControl control(QStringLiteral("Test Service"), unitFolder(), log.runner());
    if (operation == "start")
        QCOMPARE(control.Start(), result);
    else if (operation == "stop")
        QCOMPARE(control.Stop() ? 1 : 0, result);
    else
        QCOMPARE(control.Delete(), result);
    QCOMPARE(log.calls, calls);
    if (operation == "delete")
        QVERIFY(!QFile::exists(unitPath()));
}

void tst_ServiceControl::processInstallAndRemove()
{
    tcProcessServiceControl control(QStringLiteral("Test Service"), stateFolder());
    // Before Create the state folder does not even exist. The calls that return a code say ENOENT,
    // while Stop can only say that it signalled nothing.
    QCOMPARE(control.Open(), ENOENT);
    QCOMPARE(control.Start(), ENOENT);
    QCOMPARE(control.Delete(), ENOENT);
    QVERIFY(!control.Stop());

    QCOMPARE(control.Create(Definition(QStringLiteral("/usr/bin/k7"))), 0);
    QCOMPARE(control.Open(), 0);
    QCOMPARE(control.Create(Definition(QStringLiteral("/usr/bin/k7"))), EEXIST);
    // Installing does not start the service, so there is nothing to stop either.
    QVERIFY(!control.IsRunning());
    QVERIFY(!control.Stop());

    QCOMPARE(control.Delete(), 0);
    QCOMPARE(control.Open(), ENOENT);
    // Delete has to take its own files along, or a later Create could find leftovers of the old
    // service.
    QCOMPARE(QDir(stateFolder()).entryList(QDir::Files), QStringList());
}

// The service is the recorded program, detached, with the recorded environment and its output in
// the state folder.
void tst_ServiceControl::processStartRunsTheRecordedProgram()
{
    // env prints its environment and ends, which makes it a handy service: its output shows what
    // was passed, and its quick end tests the running check.
    const QString env = QStandardPaths::findExecutable(QStringLiteral("env"));
    QVERIFY(!env.isEmpty());
    tcServiceDefinition definition = Definition(env);
    // The value holds a blank and a second "=", so it survives only if the text is split at the
    // first "=" and not broken at blanks.
    definition.environment << QStringLiteral("K7_TEST_MARK=a b=c");
    tcProcessServiceControl control(QStringLiteral("Test Service"), stateFolder());
    QCOMPARE(control.Create(definition), 0);

    QCOMPARE(control.Start(), 0);
    // A missing or unreadable pid file converts to 0 and fails here. Pid 1 is ruled out too, as it
    // is the init process.
    QVERIFY(ReadFile(stateFolder() + QStringLiteral("/test-service.pid")).toLongLong() > 1);
    // The program runs on its own after Start returns, so its output is polled for. Splitting into
    // lines demands the whole assignment as one line, not just part of one.
    QTRY_VERIFY(ReadFile(stateFolder() + QStringLiteral("/test-service.out"))
                    .split('\n')
                    .contains("K7_TEST_MARK=a b=c"));
    // env has ended by now, and a pid of an ended program never counts as running.
    QTRY_VERIFY(!control.IsRunning());
}

void tst_ServiceControl::processStopSignalsOnlyTheRecordedProgram()
{
    const QString sleep = QStandardPaths::findExecutable(QStringLiteral("sleep"));
    QVERIFY(!sleep.isEmpty());
    tcProcessServiceControl control(QStringLiteral("Test Service"), stateFolder());
    // The service is recorded as sleep without arguments, so the one started below ends at once
    // with a usage error and does not linger after the test.
    QCOMPARE(control.Create(Definition(sleep)), 0);
    QFile pidFile(stateFolder() + QStringLiteral("/test-service.pid"));

    // A pid file naming a process that runs another program, here this test.
    QVERIFY(pidFile.open(QIODevice::WriteOnly));
    // This pid is alive, so a check for a living process alone would accept it, and Stop would
    // then signal the test itself. The program behind the pid has to be compared as well.
    pidFile.write(QByteArray::number(QCoreApplication::applicationPid()));
    pidFile.close();
    QVERIFY(!control.IsRunning());
    QVERIFY(!control.Stop());
    QCOMPARE(control.Start(), 0); // a stale pid does not block the start

    QProcess sleeper;
    sleeper.start(sleep, {QStringLiteral("30")});
    QVERIFY(sleeper.waitForStarted());
    // Truncating replaces the pid that Start has just recorded. Without it, digits of a longer old
    // number could remain behind the new one.
    QVERIFY(pidFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
    pidFile.write(QByteArray::number(sleeper.processId()));
    pidFile.close();
    // The test started this process, not the control. It counts as the service because its pid is
    // the recorded one and it runs the recorded program.
    QCOMPARE(control.RunningPid(), sleeper.processId());
    QCOMPARE(control.Start(), EALREADY);
    QVERIFY(control.Stop());
    // Waiting also collects the ended child, so no zombie keeps the pid in use when IsRunning is
    // asked below.
    QVERIFY(sleeper.waitForFinished(5000));
    QCOMPARE(sleeper.exitStatus(), QProcess::CrashExit); // ended by SIGTERM
    QVERIFY(!control.IsRunning());
}

void tst_ServiceControl::backendChosenByEnvironment()
{
    qputenv("K7_SERVICE_BACKEND", "process");
    // A state folder named in the environment is taken as it stands, with no subfolder added.
    qputenv("K7_SERVICE_STATE_DIR", stateFolder().toLocal8Bit());
    const std::unique_ptr<tcServiceControl> process = MakeServiceControl(QStringLiteral("Test"));
    QVERIFY(dynamic_cast<tcProcessServiceControl*>(process.get()));
    QCOMPARE(tcProcessServiceControl::DefaultStateFolder(), stateFolder());

    qputenv("K7_SERVICE_BACKEND", "systemd");
    const std::unique_ptr<tcServiceControl> systemd = MakeServiceControl(QStringLiteral("Test"));
    QVERIFY(dynamic_cast<tcSystemdServiceControl*>(systemd.get()));

    // With the explicit state folder gone, the default is built from the common data folder:
    // /srv/k7 becomes /srv/k7/Quillfaire/Services.
    qunsetenv("K7_SERVICE_BACKEND");
    qunsetenv("K7_SERVICE_STATE_DIR");
    qputenv("K7_COMMON_APPDATA", "/srv/k7");
    QCOMPARE(tcProcessServiceControl::DefaultStateFolder(),
             QStringLiteral("/srv/k7/Quillfaire/Services"));
    qunsetenv("K7_COMMON_APPDATA");
}

void tst_ServiceControl::placementNamesBackEndAndUser_data()
{
    QTest::addColumn<bool>("systemd");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("placement"); // "<folder>" stands for the back end's folder

    QTest::newRow("systemd, an account")
        << true << "k7logger"
        << "the systemd unit <folder>/test-service.service, run by systemd as the user "
           "\"k7logger\"";
    // Without an account the text has to say root, so the operator learns of it before installing.
    QTest::newRow("systemd, no account")
        << true << ""
        << "the systemd unit <folder>/test-service.service, run by systemd as root";
    // The account is not used: the service runs as whoever starts it.
    QTest::newRow("processes") << false << "k7logger"
                               << "no service manager, a record in <folder>; no service user is "
                                  "made, and a start runs the service as the user who starts it";
}

void tst_ServiceControl::placementNamesBackEndAndUser()
{
    QFETCH(bool, systemd);
    QFETCH(QString, account);
    QFETCH(QString, placement);

    tcProgramLog log;
    std::unique_ptr<tcServiceControl> control;
    if (systemd)
        control = std::make_unique<tcSystemdServiceControl>(QStringLiteral("Test Service"),
                                                            unitFolder(), log.runner());
    else
        control = std::make_unique<tcProcessServiceControl>(QStringLiteral("Test Service"),
                                                            stateFolder());
    tcServiceDefinition definition = Definition(QStringLiteral("/usr/bin/k7"));
    definition.account = account;
    // The real folder is filled in only here, because the temporary one differs from run to run
    // and is not known when the rows are written.
    QCOMPARE(control->Placement(definition),
             placement.replace("<folder>", systemd ? unitFolder() : stateFolder()));
    // Describing the placement must change nothing, so not even a query to systemctl is allowed.
    QCOMPARE(log.calls, QStringList());
}

QTEST_GUILESS_MAIN(tst_ServiceControl)
#include "tst_ServiceControl.moc"

// Runs the built K7Logger in the private test network (scripts/in-test-network): it listens on the
// real log ports 52001 and 52008 and the telnet port 24000, which are free there. Service control
// uses the process back end, so nothing is installed in the system.
#include "common/core/LogDatagram.h"
#include "common/platform/McastSocket.h"
#include "common/platform/ServiceControl.h"
#include "logger/tcCommLogger.h"
#include "tests/logger/tst_tcTelnetClient.h"
#include "tests/support/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <crypt.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <vector>

namespace {

constexpr uint32_t kLoopback = 0x7F000001;
constexpr uint16_t kTelnetPort = 24000;
constexpr int kStartMs = 15000;
const char kServiceName[] = "Telvinet IP Logger";

// A log datagram as the units send it: header, text and its NUL.
QByteArray Datagram(const QByteArray& text)
{
    LogDatagram::tcHeader header;
    header.systemId = 7;
    const std::vector<uint8_t> bytes = LogDatagram::Encode(header, text.constData());
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
}

// A system log line of the desktop program; the logger puts its own time in place of this one.
QByteArray SystemDatagram(const QByteArray& text)
{
    return Datagram("000 \"GUI     \":12/31/2020 23:59:58.999: Logger  : [2] " + text);
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Whether a TCP socket of this network listens on `port`, as the kernel lists it; asked without
// connecting, so no telnet session is opened and counted.
bool IsListening(uint16_t port)
{
    const QList<QByteArray> lines = ReadFile(QStringLiteral("/proc/net/tcp")).split('\n');
    const QByteArray local = ":" + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    constexpr char kListen[] = "0A";
    return std::any_of(lines.begin(), lines.end(), [&](const QByteArray& line) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        return fields.size() > 3 && fields[1].endsWith(local) && fields[3] == kListen;
    });
}

// Every file of a log folder, so a day that changes during the test does not matter.
// Multicasts log datagrams on the loopback card and takes what the logger relays to 127.0.0.1.
class tcLogPeer
{
public:
    tcLogPeer()
    {
        QVERIFY(m_sender.Open());
        QVERIFY(m_sender.SetMulticastInterface(kLoopback));
        QVERIFY(m_sender.SetMulticastLoop(true));
        QVERIFY(m_relay.Open());
        QVERIFY(m_relay.Bind(kLoopback, 0));
    }

    uint16_t relay_port() const { return m_relay.LocalPort(); }

    bool send(uint16_t port, const QByteArray& bytes)
    {
        return m_sender.SendTo(LogDatagram::kGroup, port, bytes.constData(),
                               static_cast<size_t>(bytes.size())) == bytes.size();
    }

    // Sends the system lines "<marker> <n> <padding>" for n from 0 to count - 1, in batches whose
    // last line is waited for through the relay, so no socket buffer overflows.
    bool send_numbered(const QByteArray& marker, int count, int batch, const QByteArray& padding)
    {
        for (int first = 0; first < count; first += batch) {
            QByteArray last;
            for (int n = first; n < std::min(first + batch, count); ++n) {
                last = SystemDatagram(marker + " " + QByteArray::number(n) + " " + padding);
                if (!send(LogDatagram::kSystemPort, last))
                    return false;
            }
            if (!relayed(last))
                return false;
        }
        return true;
    }

    // Waits for `bytes` among the relayed datagrams; others (of other tests) are passed over.
    bool relayed(const QByteArray& bytes, int timeoutMs = 5000)
    {
        QElapsedTimer timer;
        timer.start();
        QByteArray buffer(4096, '\0');
        for (int left = timeoutMs; left > 0; left = timeoutMs - static_cast<int>(timer.elapsed())) {
            if (m_relay.WaitReadable(left) != tcMcastSocket::teWait::Readable)
                return false;
            const tcMcastSocket::tcReceived got = m_relay.Receive(
                reinterpret_cast<uint8_t*>(buffer.data()), static_cast<size_t>(buffer.size()));
            if (got.status == tcMcastSocket::teReceive::Datagram &&
                buffer.left(static_cast<int>(got.length)) == bytes)
                return true;
        }
        return false;
    }

private:
    tcMcastSocket m_sender;
    tcMcastSocket m_relay;
};

struct tcRun
{
    int exitCode = -1;
    QString output;
    QString errors;
};

} // namespace

class tst_K7LoggerProgram : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void runsUntilStopSignal_data();
    void runsUntilStopSignal();
    void serviceCommands();
    void secondLoggerOnOneFolder_data();
    void secondLoggerOnOneFolder();
    void killedLoggerLeavesTheFolder();
    void survivesPurges_data();
    void survivesPurges();
    void sizeRolloverUnderLoad();
    void purgeCommand_data();
    void purgeCommand();
    void telnetLoginsLimitedAndLogged();
    void stalledStandardOutput();
    void iniThatIsAFifo();
    void deletedLogFoldersAreMadeAgain();
    void fullDiskLosesNoLine();

private:
    QString appData() const { return m_dir->filePath(QStringLiteral("appdata")); }
    QString logs(const char* folder) const
    {
        return appData() + QStringLiteral("/Quillfaire/K7Logs/") + QLatin1String(folder);
    }
    QString consoleLog() const { return logs("Console/console.log"); }
    QProcessEnvironment environment() const;
    tcProcessServiceControl serviceControl() const
    {
        return tcProcessServiceControl(kServiceName, m_dir->filePath(QStringLiteral("state")));
    }
    // Runs a control command, or a logger that is to end at once, to its end; `prefix` is a
    // program and its arguments that run it.
    tcRun run(const QString& argument, const QStringList& prefix = {});
    // Starts the logger with `argument` (none when empty), its standard output going to
    // "stdout.txt", and waits until it listens.
    void start(QProcess& program, const QString& argument);
    // Ends it with `signal` and checks that it stopped as it should.
    void stop(QProcess& program, int signal);
    QByteArray programOutput() const { return ReadFile(m_dir->filePath("stdout.txt")); }
    void setNetworkValue(const QString& key, const QVariant& value) const;
    // The telnet console's account "tester" with the password "secret".
    void addAccount() const;
    // Logs in as that account on a connection that the greeting was read from.
    void logIn(tcTelnetTestClient& telnet) const;
    // Three files of days long past in a log folder, the oldest first, by their paths.
    QStringList putOldFiles(const char* folder, const char* kind) const;
    // Waits until both receivers of a logger started after the last one ended listen.
    void waitUntilListening();
    // Sends a system and a LIO line carrying `marker` and waits for the system one to be relayed.
    void sendLines(tcLogPeer& peer, const QByteArray& marker);
    // The two lines are in the log files, with the logger's time in place of the senders'.
    void checkLines(const QByteArray& marker);
    QByteArray newMarker();

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<tcLogPeer> m_peer;
    int m_markers = 0;
    int m_tickMs = 0; // the service's tick; 0 leaves the program's own
};

void tst_K7LoggerProgram::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_tickMs = 0;
    m_peer = std::make_unique<tcLogPeer>();
    // No card: the loopback card has no MAC to name it by, and `lo` is the only card here. Without
    // a card in the ini file, the port comes from the registry.
    QSettings registry(m_dir->filePath(QStringLiteral("system/Quillfaire/K7.conf")),
                       QSettings::IniFormat);
    registry.setValue(QStringLiteral("Logger UDP port"), m_peer->relay_port());
}

void tst_K7LoggerProgram::cleanup()
{
    // A service left by a failed check must not hold the ports for the tests that follow.
    tcProcessServiceControl control = serviceControl();
    if (control.Stop())
        QTRY_VERIFY_WITH_TIMEOUT(!control.IsRunning(), kStartMs);
    m_peer.reset();
}

QProcessEnvironment tst_K7LoggerProgram::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("K7_COMMON_APPDATA"), appData());
    environment.insert(QStringLiteral("XDG_CONFIG_DIRS"),
                       m_dir->filePath(QStringLiteral("system")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir->filePath(QStringLiteral("user")));
    environment.insert(QStringLiteral("K7_SERVICE_BACKEND"), QStringLiteral("process"));
    environment.insert(QStringLiteral("K7_SERVICE_STATE_DIR"),
                       m_dir->filePath(QStringLiteral("state")));
    if (m_tickMs > 0)
        environment.insert(QStringLiteral("K7_LOGGER_TICK_MS"), QString::number(m_tickMs));
    return environment;
}

void tst_K7LoggerProgram::setNetworkValue(const QString& key, const QVariant& value) const
{
    QSettings ini(appData() + QStringLiteral("/Quillfaire/Helmsview/helmsview.ini"),
                  QSettings::IniFormat);
    ini.setValue(QStringLiteral("Network/") + key, value);
}

void tst_K7LoggerProgram::addAccount() const
{
    QSettings registry(m_dir->filePath(QStringLiteral("system/Quillfaire/K7.conf")),
                       QSettings::IniFormat);
    crypt_data work{};
    registry.setValue(QStringLiteral("Logger console accounts/tester"),
                      QString::fromLatin1(crypt_r("secret", "$6$k7salt$", &work)));
}

void tst_K7LoggerProgram::logIn(tcTelnetTestClient& telnet) const
{
    QVERIFY(telnet.expect("Username: "));
    QVERIFY(telnet.send("tester\n"));
    QVERIFY(telnet.expect("Password: "));
    QVERIFY(telnet.send("secret\n"));
    QVERIFY(telnet.expect("Welcome tester"));
}

QStringList tst_K7LoggerProgram::putOldFiles(const char* folder, const char* kind) const
{
    QStringList paths;
    QDir().mkpath(logs(folder));
    for (int day = 1; day <= 3; ++day) {
        paths << logs(folder) + QStringLiteral("/K7Log_2020_01_0%1_%2_0001.txt")
                                    .arg(day)
                                    .arg(QLatin1String(kind));
        QFile file(paths.back());
        if (!file.open(QIODevice::WriteOnly) || file.write("old line\n") != 9)
            return {};
    }
    return paths;
}

void tst_K7LoggerProgram::start(QProcess& program, const QString& argument)
{
    program.setProcessEnvironment(environment());
    program.setStandardOutputFile(m_dir->filePath(QStringLiteral("stdout.txt")));
    program.start(QStringLiteral(K7_LOGGER_PROGRAM),
                  argument.isEmpty() ? QStringList() : QStringList{argument});
    QVERIFY(program.waitForStarted());
    waitUntilListening();
}

void tst_K7LoggerProgram::stop(QProcess& program, int signal)
{
    QCOMPARE(program.state(), QProcess::Running);
    QCOMPARE(::kill(static_cast<pid_t>(program.processId()), signal), 0);
    QVERIFY(program.waitForFinished(kStartMs));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

tcRun tst_K7LoggerProgram::run(const QString& argument, const QStringList& prefix)
{
    QProcess program;
    program.setProcessEnvironment(environment());
    const QStringList command = prefix + QStringList{K7_LOGGER_PROGRAM, argument};
    program.start(command.first(), command.mid(1));
    tcRun result;
    if (!program.waitForFinished(30000) || program.exitStatus() != QProcess::NormalExit)
        return result;
    result.exitCode = program.exitCode();
    result.output = QString::fromLocal8Bit(program.readAllStandardOutput());
    result.errors = QString::fromLocal8Bit(program.readAllStandardError());
    return result;
}

void tst_K7LoggerProgram::waitUntilListening()
{
    QTRY_COMPARE_WITH_TIMEOUT(ReadFile(consoleLog()).count("LoggingRx interface IP = 0.0.0.0\n"), 2,
                              kStartMs);
    // The telnet server opens its port on a thread of its own, which a busy machine may run
    // after the receivers.
    QTRY_VERIFY_WITH_TIMEOUT(IsListening(kTelnetPort), kStartMs);
}

QByteArray tst_K7LoggerProgram::newMarker()
{
    return "k7run" + QByteArray::number(QCoreApplication::applicationPid()) + "-" +
           QByteArray::number(++m_markers);
}

void tst_K7LoggerProgram::sendLines(tcLogPeer& peer, const QByteArray& marker)
{
    const QByteArray system = SystemDatagram(marker);
    QVERIFY(peer.send(LogDatagram::kSystemPort, system));
    QVERIFY(peer.send(LogDatagram::kLioPort,
                      Datagram("Trell 5 " + marker + ":07/30/20 14:03:05 : In 3")));
    QVERIFY(peer.relayed(system));
}

void tst_K7LoggerProgram::checkLines(const QByteArray& marker)
{
    const QRegularExpression system("000 \"GUI     \":\\d\\d/\\d\\d/\\d{4} [\\d:.]{12}: Logger  : "
                                    "\\[2\\] " +
                                    QRegularExpression::escape(marker) + "\n");
    const QString systemLogs = QString::fromLatin1(ReadFolderFiles(logs("System")));
    QVERIFY2(system.match(systemLogs).hasMatch(), qPrintable(systemLogs));
    QVERIFY(!systemLogs.contains("12/31/2020"));
    const QRegularExpression lio("Trell 5 " + QRegularExpression::escape(marker) +
                                 ":\\d\\d/\\d\\d/\\d\\d [\\d:.]{12}: In 3\n");
    const QString lioLogs = QString::fromLatin1(ReadFolderFiles(logs("Lio")));
    QVERIFY2(lio.match(lioLogs).hasMatch(), qPrintable(lioLogs));
}

void tst_K7LoggerProgram::runsUntilStopSignal_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("login"); // log in to the telnet console and run a command
    QTest::newRow("console, SIGTERM") << "-console" << SIGTERM << true;
    QTest::newRow("console, SIGINT") << "-console" << SIGINT << false;
    // The terminal or session of console mode closed.
    QTest::newRow("console, SIGHUP") << "-console" << SIGHUP << false;
    // A command in other letters is no command: the program runs as the service.
    QTest::newRow("service, SIGTERM") << "-Stop" << SIGTERM << false;
}

void tst_K7LoggerProgram::runsUntilStopSignal()
{
    QFETCH(QString, argument);
    QFETCH(int, signal);
    QFETCH(bool, login);

    if (login)
        addAccount();
    QProcess program;
    start(program, argument);

    tcTelnetTestClient telnet;
    QVERIFY(telnet.connect_to(kTelnetPort));
    QVERIFY(telnet.expect("Quillfaire Telnet Server\r\n"));
    if (login) {
        logIn(telnet);
        QVERIFY(telnet.send("logfp\n"));
        QVERIFY(telnet.expect("Sys Log file path: " + logs("System/").toLocal8Bit() + "K7Log_"));
    }
    telnet.close();

    const QByteArray marker = newMarker();
    sendLines(*m_peer, marker);
    stop(program, signal);
    checkLines(marker);
    const QByteArray console = ReadFile(consoleLog());
    QVERIFY(console.contains("Shutting down service and console.\n"));
    QCOMPARE(programOutput().contains("Shutting down service and console.\n"),
             argument == "-console");
}

// The exit codes of the control commands, one step after the other on one installation.
void tst_K7LoggerProgram::serviceCommands()
{
    tcProcessServiceControl control = serviceControl();
    const struct
    {
        const char* argument;
        int exitCode;
        const char* error;
    } notInstalled[] = {
        {"-stop", ENOENT, "Error opening service for stop.\n"},
        {"-start", ENOENT, "Error opening service for start.\n"},
        {"-restart", ENOENT, "Error opening service for restart.\n"},
        {"-uninstall", ENOENT, "Error opening service for uninstall.\n"},
    };
    for (const auto& step : notInstalled) {
        const tcRun result = run(step.argument);
        QCOMPARE(result.exitCode, step.exitCode);
        QVERIFY2(result.errors.contains(step.error), qPrintable(result.errors));
    }

    const tcRun install = run("-install");
    QCOMPARE(install.exitCode, 0);
    QCOMPARE(install.output,
             "Installing: no service manager, a record in " + m_dir->filePath("state") +
                 "; no service user is made, and a start runs the service as the user who starts "
                 "it.\n");
    QCOMPARE(control.Open(), 0);
    QCOMPARE(run("-install").exitCode, EEXIST);
    QCOMPARE(run("-stop").exitCode, 0); // installed but not running

    QFile::remove(consoleLog());
    QCOMPARE(run("-start").exitCode, 0);
    QVERIFY(control.IsRunning());
    waitUntilListening();
    const tcRun again = run("-start");
    QCOMPARE(again.exitCode, EALREADY);
    QVERIFY(again.errors.contains("Error starting service.\n"));
    const QByteArray marker = newMarker();
    sendLines(*m_peer, marker);

    // A restart of the running logger waits for it to stop, so the lines it had are written, and
    // ends once a new logger runs.
    const qint64 firstPid = control.RunningPid();
    QFile::remove(consoleLog());
    const tcRun restart = run("-restart");
    QVERIFY2(restart.exitCode == 0, qPrintable(restart.errors));
    QVERIFY(control.IsRunning());
    QVERIFY(control.RunningPid() != firstPid);
    checkLines(marker);
    waitUntilListening();
    const QByteArray afterRestart = newMarker();
    sendLines(*m_peer, afterRestart);
    QCOMPARE(run("-stop").exitCode, 1);
    QTRY_VERIFY_WITH_TIMEOUT(!control.IsRunning(), kStartMs);
    checkLines(afterRestart);

    // A restart of a stopped logger starts it.
    QFile::remove(consoleLog());
    QCOMPARE(run("-restart").exitCode, 0);
    QVERIFY(control.IsRunning());
    waitUntilListening();
    QCOMPARE(run("-stop").exitCode, 1);
    QTRY_VERIFY_WITH_TIMEOUT(!control.IsRunning(), kStartMs);

    // Uninstalling a running service stops it too.
    QFile::remove(consoleLog());
    QCOMPARE(run("-start").exitCode, 0);
    waitUntilListening();
    QCOMPARE(run("-uninstall").exitCode, 0);
    QCOMPARE(control.Open(), ENOENT);
    QTRY_VERIFY_WITH_TIMEOUT(
        ReadFile(consoleLog()).contains("Shutting down service and console.\n"), kStartMs);
}

void tst_K7LoggerProgram::secondLoggerOnOneFolder_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("ordinaryUser"); // the second runs as user 65534
    QTest::newRow("console beside a console") << "-console"
                                              << "-console" << false;
    // Any argument that is no command runs the logger as the service.
    QTest::newRow("-status beside the service") << QString() << "-status" << false;
    QTest::newRow("--help beside a console") << "-console"
                                             << "--help" << false;
    // Another user may not write the lock file, yet is kept out.
    QTest::newRow("another user's console beside root's service")
        << QString() << "-console" << true;
}

// A logger that finds another on its log folder ends at once, naming it, and the one that runs
// goes on alone.
void tst_K7LoggerProgram::secondLoggerOnOneFolder()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, ordinaryUser);

    QStringList prefix;
    if (ordinaryUser) {
        if (::geteuid() != 0)
            QSKIP("running a program as another user needs root");
        // The other user reaches the log folder that root's logger made.
        QVERIFY(QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner |
                                                         QFile::ExeOwner | QFile::ReadOther |
                                                         QFile::ExeOther));
        prefix = QStringList{"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    }
    QProcess program;
    start(program, first);

    const tcRun refused = run(second, prefix);
    QCOMPARE(refused.exitCode, EBUSY);
    QCOMPARE(refused.errors, QStringLiteral("Another logger, process %1, runs on the log folder "
                                            "%2: this one does not start.\n")
                                 .arg(program.processId())
                                 .arg(logs("").chopped(1)));

    const QByteArray marker = newMarker();
    sendLines(*m_peer, marker);
    stop(program, SIGTERM);
    checkLines(marker);
}

// The kernel releases the folder of a logger that was killed: the next one starts.
void tst_K7LoggerProgram::killedLoggerLeavesTheFolder()
{
    QProcess killed;
    start(killed, "-console");
    QCOMPARE(::kill(static_cast<pid_t>(killed.processId()), SIGKILL), 0);
    QVERIFY(killed.waitForFinished(kStartMs));
    QCOMPARE(killed.exitStatus(), QProcess::CrashExit);

    QFile::remove(consoleLog());
    QProcess next;
    start(next, QString());
    const QString lockFile = logs("K7Logger.lock");
    QCOMPARE(ReadFile(lockFile), QByteArray::number(next.processId()) + '\n');
    const QByteArray marker = newMarker();
    sendLines(*m_peer, marker);
    stop(next, SIGTERM);
    checkLines(marker);
    QVERIFY(QFile::exists(lockFile));
}

void tst_K7LoggerProgram::survivesPurges_data()
{
    QTest::addColumn<QString>("argument");
    QTest::newRow("console") << "-console";
    QTest::newRow("service") << QString();
}

// Every 16th tick purges the log folders; a purge that meets a file matches its name, which takes
// far more stack than the service thread asks for. A short tick brings many purges within a second
// or two.
void tst_K7LoggerProgram::survivesPurges()
{
    QFETCH(QString, argument);

    m_tickMs = 20;
    setNetworkValue("LoggerMaxFilesSys", 2);
    setNetworkValue("LoggerMaxFilesLio", 2);
    const QStringList system = putOldFiles("System", "logger");
    const QStringList lio = putOldFiles("Lio", "lio");
    QCOMPARE(system.size() + lio.size(), 6);

    QProcess program;
    start(program, argument);
    // Two files may stay: the oldest goes at the first purge.
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(system[0]) && !QFile::exists(lio[0]), kStartMs);
    QVERIFY(QFile::exists(system[1]) && QFile::exists(lio[1]));
    const QByteArray marker = newMarker();
    sendLines(*m_peer, marker);
    // Today's files, once written, take the place of the next oldest.
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(system[1]) && !QFile::exists(lio[1]), kStartMs);
    QVERIFY(QFile::exists(system[2]) && QFile::exists(lio[2]));

    stop(program, SIGTERM);
    checkLines(marker);
}

// A 1 MiB limit and lines that keep coming while the files roll over: every line lands once, in
// the order sent, and the purges that follow make room for the new files.
void tst_K7LoggerProgram::sizeRolloverUnderLoad()
{
    constexpr int kLines = 14000; // about 2.6 MB: at least three files
    constexpr int kBatch = 100;

    m_tickMs = 20;
    setNetworkValue("LoggerMaxFilesizeSys", 1);
    setNetworkValue("LoggerMaxFilesSys", 4);
    const QStringList old = putOldFiles("System", "logger");
    QCOMPARE(old.size(), 3);
    QProcess program;
    start(program, "-console");
    const QByteArray marker = newMarker();
    const QByteArray padding(100, 'p');
    QVERIFY(m_peer->send_numbered(marker, kLines, kBatch, padding));
    // Three of today's files and more: two of the old ones at least must go.
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(old[0]) && !QFile::exists(old[1]), kStartMs);
    stop(program, SIGTERM);

    QStringList names = QDir(logs("System")).entryList(QDir::Files, QDir::Name);
    names.removeAll(QFileInfo(old[2]).fileName());
    QVERIFY2(names.size() >= 3, qPrintable(names.join(' ')));
    int next = 0;
    for (const QString& name : names) {
        const QByteArray text = ReadFile(logs("System") + QLatin1Char('/') + name);
        QVERIFY2(text.size() <= (1 << 20), qPrintable(name));
        for (const QByteArray& line : text.split('\n')) {
            const int at = line.indexOf(marker + " ");
            if (at < 0)
                continue;
            QCOMPARE(line.mid(at + marker.size() + 1).split(' ').value(0).toInt(), next);
            ++next;
        }
    }
    QCOMPARE(next, kLines);
}

void tst_K7LoggerProgram::purgeCommand_data()
{
    QTest::addColumn<bool>("telnet"); // else the standard input of console mode
    QTest::newRow("standard input") << false;
    QTest::newRow("telnet") << true;
}

// The console's "purge" deletes the oldest files beyond the count at once, on the console's own
// thread, and the logger runs on.
void tst_K7LoggerProgram::purgeCommand()
{
    QFETCH(bool, telnet);

    addAccount();
    setNetworkValue("LoggerMaxFilesSys", 1);
    setNetworkValue("LoggerMaxFilesLio", 1);
    const QStringList system = putOldFiles("System", "logger");
    const QStringList lio = putOldFiles("Lio", "lio");
    QCOMPARE(system.size() + lio.size(), 6);

    QProcess program;
    start(program, "-console");
    const QByteArray sysReport = "Purged old sys logs from path: " + logs("System").toLocal8Bit();
    const QByteArray lioReport = "Purged old lio logs from path: " + logs("Lio").toLocal8Bit();
    if (telnet) {
        tcTelnetTestClient client;
        QVERIFY(client.connect_to(kTelnetPort));
        QVERIFY(client.expect("Quillfaire Telnet Server\r\n"));
        logIn(client);
        QVERIFY(client.send("purge\n"));
        QVERIFY(client.expect(sysReport));
        QVERIFY(client.expect(lioReport));
    } else {
        QVERIFY(program.write("purge\n") == 6);
        QTRY_VERIFY_WITH_TIMEOUT(programOutput().contains(lioReport), kStartMs);
        QVERIFY(programOutput().contains(sysReport));
    }
    QCOMPARE(QDir(logs("System")).entryList(QDir::Files),
             QStringList{QFileInfo(system[2]).fileName()});
    QCOMPARE(QDir(logs("Lio")).entryList(QDir::Files), QStringList{QFileInfo(lio[2]).fileName()});

    const QByteArray marker = newMarker();
    sendLines(*m_peer, marker);
    stop(program, SIGTERM);
    checkLines(marker);
}

// The telnet console closes a connection that does not log in within its time, holds the next
// prompt back after a failure, takes a long password and writes every login to "console.log".
void tst_K7LoggerProgram::telnetLoginsLimitedAndLogged()
{
    const QByteArray wrongPassword = "Wr0ngPassw0rd";
    QByteArray longPassword;
    for (int i = 0; i < 150; ++i)
        longPassword.append(char('!' + i % 94));
    {
        QSettings registry(m_dir->filePath(QStringLiteral("system/Quillfaire/K7.conf")),
                           QSettings::IniFormat);
        crypt_data work{};
        registry.setValue(
            QStringLiteral("Logger console accounts/long"),
            QString::fromLatin1(crypt_r(longPassword.constData(), "$6$k7salt$", &work)));
        registry.setValue(QStringLiteral("Logger console login timeout"), 3);
    }
    addAccount();
    QProcess program;
    start(program, "-console");

    tcTelnetTestClient idle;
    QVERIFY(idle.connect_to(kTelnetPort));
    QVERIFY(idle.expect("Username: "));
    tcTelnetTestClient telnet;
    QVERIFY(telnet.connect_to(kTelnetPort));
    QVERIFY(telnet.expect("Username: "));
    QVERIFY(telnet.send("tester\n" + wrongPassword + "\n"));
    QElapsedTimer failed;
    QVERIFY(telnet.expect("Invalid password\r\n\n"));
    failed.start();
    QVERIFY(telnet.expect("Username: "));
    QVERIFY(failed.elapsed() >= 900);
    QVERIFY(telnet.send("long\n" + longPassword + "\n"));
    QVERIFY(telnet.expect("Welcome long"));

    QVERIFY(idle.expect("\r\nLogin Time Exceeded. Exiting...\r\n"));
    QVERIFY(idle.wait_closed());
    // The session that logged in in time stays.
    QVERIFY(telnet.send("ver\n"));
    QVERIFY(telnet.expect("Version 3.0.8"));
    telnet.close();
    stop(program, SIGTERM);

    const QByteArray console = ReadFile(consoleLog());
    QVERIFY(
        console.contains("] Telnet login of \"tester\" from 127.0.0.1 failed: invalid password\n"));
    QVERIFY(console.contains("] Telnet login of \"long\" from 127.0.0.1\n"));
    QVERIFY(console.contains("] Telnet connection from 127.0.0.1 closed: no login within 3 s\n"));
    QVERIFY(!console.contains(wrongPassword));
    QVERIFY(!console.contains(longPassword.left(20)));
}

// Standard output that nobody reads (a pager left waiting, a terminal stopped with Ctrl-S) costs
// console output only: reception, relaying and the stop go on, and once the output moves again
// the console says how many lines it dropped.
void tst_K7LoggerProgram::stalledStandardOutput()
{
    const QByteArray output = QFile::encodeName(m_dir->filePath(QStringLiteral("stdout.fifo")));
    const QByteArray input = QFile::encodeName(m_dir->filePath(QStringLiteral("stdin.fifo")));
    QCOMPARE(::mkfifo(output.constData(), 0600), 0);
    QCOMPARE(::mkfifo(input.constData(), 0600), 0);
    // Opened first, so the logger can open its ends at once; the output is read only later, and
    // the input tells how much of it the logger has taken.
    const int reader = ::open(output.constData(), O_RDONLY | O_NONBLOCK);
    QVERIFY(reader >= 0);
    const int writer = ::open(input.constData(), O_RDWR);
    QVERIFY(writer >= 0);
    QByteArray shown;
    const auto readShown = [&] {
        char bytes[4096];
        ssize_t count = 0;
        while ((count = ::read(reader, bytes, sizeof bytes)) > 0)
            shown.append(bytes, static_cast<int>(count));
        return shown;
    };
    const auto command = [&](const QByteArray& lines) {
        return ::write(writer, lines.constData(), static_cast<size_t>(lines.size())) ==
               lines.size();
    };
    const auto inputTaken = [&] {
        int waiting = -1;
        return ::ioctl(writer, FIONREAD, &waiting) == 0 && waiting == 0;
    };

    QProcess program;
    program.setProcessEnvironment(environment());
    program.setStandardInputFile(QFile::decodeName(input));
    program.setStandardOutputFile(QFile::decodeName(output));
    program.start(QStringLiteral(K7_LOGGER_PROGRAM), {QStringLiteral("-console")});
    QVERIFY(program.waitForStarted());
    waitUntilListening();
    // Far more console output than the pipe and the console's queue hold.
    QVERIFY(command(QByteArray("help\n").repeated(1000)));
    QTRY_VERIFY_WITH_TIMEOUT(inputTaken(), kStartMs);
    const QByteArray marker = newMarker();
    sendLines(*m_peer, marker);

    QTRY_VERIFY_WITH_TIMEOUT(readShown().contains(" lines dropped]\n"), kStartMs);
    QVERIFY(command("sysid\n"));
    QTRY_VERIFY_WITH_TIMEOUT(readShown().contains("System ID: 0\n"), kStartMs);
    // "nic" lists the cards with printf, which takes the console's way out too.
    QVERIFY(command("nic\n"));
    QTRY_VERIFY_WITH_TIMEOUT(readShown().contains("Found [127.0.0.1] - lo\n"), kStartMs);

    // Stalled again, the stop still goes through.
    QVERIFY(command(QByteArray("help\n").repeated(1000)));
    QTRY_VERIFY_WITH_TIMEOUT(inputTaken(), kStartMs);
    stop(program, SIGTERM);
    ::close(reader);
    ::close(writer);
    checkLines(marker);
}

// A FIFO is no settings file: waiting on it would hold the start, and the stop behind it, for good.
void tst_K7LoggerProgram::iniThatIsAFifo()
{
    const QString ini = appData() + QStringLiteral("/Quillfaire/Helmsview/helmsview.ini");
    QVERIFY(QDir().mkpath(QFileInfo(ini).path()));
    QVERIFY(QFile::remove(ini) || !QFile::exists(ini));
    QCOMPARE(::mkfifo(QFile::encodeName(ini).constData(), 0600), 0);

    QProcess program;
    start(program, "-console");
    QVERIFY(ReadFile(consoleLog())
                .contains("Settings file " + QFile::encodeName(ini) +
                          " is not a regular file and is not read\n"));
    const QByteArray marker = newMarker();
    sendLines(*m_peer, marker);
    stop(program, SIGTERM);
    checkLines(marker);
}

// With the whole logs folder deleted while the logger runs, the next lines go to files and folders
// made again, console.log included, and the removal is reported; a line cannot carry control
// characters into a file.
void tst_K7LoggerProgram::deletedLogFoldersAreMadeAgain()
{
    m_tickMs = 20;
    QProcess program;
    start(program, "-console");
    const QByteArray before = newMarker();
    sendLines(*m_peer, before);
    QTRY_VERIFY_WITH_TIMEOUT(ReadFolderFiles(logs("System")).contains(before), kStartMs);
    QTRY_VERIFY_WITH_TIMEOUT(ReadFolderFiles(logs("Lio")).contains(before), kStartMs);

    // The running logger may write a file into a folder between its listing and its removal,
    // which leaves that folder in place; a later attempt removes it.
    QTRY_VERIFY_WITH_TIMEOUT(QDir(logs("")).removeRecursively(), kStartMs);
    const QByteArray after = newMarker();
    sendLines(*m_peer, after);
    const QByteArray forged = SystemDatagram(after + " \r000 \"GUI\":forged\x1b[2J");
    QVERIFY(m_peer->send(LogDatagram::kSystemPort, forged));
    QVERIFY(m_peer->relayed(forged));
    QTRY_VERIFY_WITH_TIMEOUT(ReadFolderFiles(logs("System")).contains(" ?000 \"GUI\":forged?[2J\n"),
                             kStartMs);
    QTRY_VERIFY_WITH_TIMEOUT(ReadFolderFiles(logs("Lio")).contains(after), kStartMs);
    stop(program, SIGTERM);

    checkLines(after);
    QVERIFY(!ReadFolderFiles(logs("System")).contains('\r'));
    QVERIFY(!ReadFolderFiles(logs("System")).contains('\x1b'));
    QVERIFY(ReadFile(consoleLog()).contains("was removed; it is made again"));
}

// A full disk holds the lines back instead of losing or cutting them: the failure and the
// recovery are reported, and once there is room every line is in the file whole, once, in order.
void tst_K7LoggerProgram::fullDiskLosesNoLine()
{
    const QByteArray disk = QFile::encodeName(logs(""));
    QVERIFY(QDir().mkpath(logs("")));
    if (mount("k7test", disk.constData(), "tmpfs", 0, "size=300k") != 0)
        QSKIP("mounting a small file system needs privilege (run inside scripts/in-test-network "
              "as root)");
    const auto unmount = qScopeGuard([&disk] { umount2(disk.constData(), MNT_DETACH); });
    m_tickMs = 20;
    QProcess program;
    start(program, "-console");
    const QByteArray first = newMarker();
    sendLines(*m_peer, first);
    QTRY_VERIFY_WITH_TIMEOUT(ReadFolderFiles(logs("System")).contains(first), kStartMs);

    // Whatever room is left goes to a filler.
    const QString filler = logs("filler");
    {
        QFile file(filler);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'f');
        while (file.write(block) == block.size()) {}
    }
    const QByteArray marker = newMarker();
    constexpr int kLines = 200;
    constexpr int kBatch = 50;
    const QByteArray padding(200, 'p');
    QVERIFY(m_peer->send_numbered(marker, kLines, kBatch, padding));
    QTRY_VERIFY_WITH_TIMEOUT(programOutput().contains("Unable to write log files in"), kStartMs);
    QVERIFY(programOutput().contains("No space left on device"));

    QVERIFY(QFile::remove(filler));
    QTRY_VERIFY_WITH_TIMEOUT(programOutput().contains("are written again"), kStartMs);
    stop(program, SIGTERM);

    int next = 0;
    for (const QByteArray& line : ReadFolderFiles(logs("System")).split('\n')) {
        const int at = line.indexOf(marker + " ");
        if (at < 0)
            continue;
        QCOMPARE(line.mid(at + marker.size() + 1), QByteArray::number(next) + " " + padding);
        ++next;
    }
    QCOMPARE(next, kLines);
}

QTEST_GUILESS_MAIN(tst_K7LoggerProgram)
#include "tst_K7LoggerProgram.moc"

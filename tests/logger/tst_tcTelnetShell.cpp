// Runs in the private test network (scripts/in-test-network).
#include "logger/tcTShell.h"

#include "common/core/SharedHelpers.h"
#include "logger/tcConsole.h"
#include "logger/tcShellSettings.h"
#include "logger/tcTelnetd.h"

#include "tst_tcTelnetClient.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <crypt.h>

#include <memory>
#include <thread>

namespace {

// `openssl passwd -6 -salt k7TestSalt Secret1`
const char* const kSecret1Hash =
    "$6$k7TestSalt$CqwbBggYkxLXDwYoVUZ5I3x8248suEvrCoTnNREqCVizUOIDbU51"
    "PcSgpaBoEMQ/z0ErvmpqVaoOgdJPeEqqM0";
constexpr int kConnections = 4;

// Limits that keep the tests quick: failed logins wait a millisecond; nothing else runs out.
tcTelnetLimits quick_limits()
{
    tcTelnetLimits limits;
    limits.failureDelayMs = 1;
    limits.maxFailureDelayMs = 1;
    return limits;
}

// The logger's console shell on a free port, with the accounts given.
class tcShellRun
{
public:
    explicit tcShellRun(tcShellAccounts accounts, const tcTelnetLimits& limits = quick_limits())
    {
        auto server =
            std::make_unique<tcTelnetd>(kConnections, 0, tcBaseTelnetd::kLoopback, limits);
        m_server = server.get();
        m_shell = std::make_unique<tcTShell>(std::move(server), kConnections,
                                             std::make_shared<tcConsole>(), std::move(accounts));
    }

    // Starts the shell and waits until it listens.
    bool start()
    {
        if (start_only() != 0)
            return false;
        for (int i = 0; i < 500; ++i) {
            if (m_server->get_port() != 0)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    // Starts the shell and returns at once, as the logger's start does.
    [[nodiscard]] int start_only() { return m_shell->start(); }
    uint16_t port() const { return m_server->get_port(); }
    void destroy() { m_shell.reset(); }

private:
    tcTelnetd* m_server = nullptr;
    std::unique_ptr<tcTShell> m_shell;
};

const char* const kPleaseLogIn = "Toggle Echo\r\n\nPlease log in...\r\nUsername: ";

bool log_in(tcTelnetTestClient& client, uint16_t port, const QByteArray& user = "admin",
            const QByteArray& password = "Secret1", int receiveBuffer = 0)
{
    return client.connect_to(port, receiveBuffer) && client.expect(kPleaseLogIn) &&
           client.send(user + "\r\n") && client.expect("Password: ") &&
           client.send(password + "\r\n") && client.expect("Welcome " + user + "\r\n\n") &&
           client.expect("-> ");
}

// Runs one line and returns what came back before the next prompt (the echo included).
QByteArray run_line(tcTelnetTestClient& client, const QByteArray& line)
{
    const int before = client.received().size();
    if (!client.send(line + "\r\n") || !client.expect("-> "))
        return "(no prompt)";
    const QByteArray& all = client.received();
    return all.mid(before, all.size() - before - 3);
}

} // namespace

class tst_tcTelnetShell : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void loginGreetsAndRunsCommands();
    void commandAnswers_data();
    void commandAnswers();
    void fifthConnectionIsTurnedAway();
    void idleLoginsGiveWay();
    void longPasswordLogsIn();
    void failedLogins_data();
    void failedLogins();
    void accessLevelOfTheAccount();
    void noConsoleOutputBeforeLogin();
    void exitWithBlanksIsACommand();
    void peerGoneMidLine();
    void silentClientHoldsUpNobody();
    void destroyedRightAfterItsStart();

private:
    QTemporaryDir m_appData;
    std::unique_ptr<QTemporaryDir> m_registry;
};

void tst_tcTelnetShell::initTestCase()
{
    QVERIFY(m_appData.isValid());
    // "console.log" is made under this folder.
    qputenv("K7_COMMON_APPDATA", m_appData.path().toUtf8());
}

void tst_tcTelnetShell::init()
{
    // The accounts come from the system settings, as in the program.
    m_registry = std::make_unique<QTemporaryDir>();
    QVERIFY(m_registry->isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, m_registry->path());
    QSettings registry(QSettings::SystemScope, "Quillfaire", "K7");
    registry.setValue(QString(tcShellSettings::kAccountsGroup) + "/admin", kSecret1Hash);
    registry.setValue(QString(tcShellSettings::kAccountsGroup) + "/viewer", kSecret1Hash);
    registry.setValue(QString(tcShellSettings::kAccessLevelsGroup) + "/viewer", 8);
}

void tst_tcTelnetShell::cleanup()
{
    // Every shell and its console are gone again.
    QCOMPARE(tcConsoleBase::get_console_count(), 0);
}

void tst_tcTelnetShell::loginGreetsAndRunsCommands()
{
    tcShellRun run(tcShellSettings::read().accounts);
    QVERIFY(run.start());
    tcTelnetTestClient client;
    QVERIFY(client.connect_to(run.port()));
    QVERIFY(client.expect(kPleaseLogIn));
    QVERIFY(client.send("admin\r\n"));
    QVERIFY(client.expect("admin\r\nPassword: "));
    QVERIFY(client.send("Secret1\r\n"));
    // The console's greeting, every "\n" sent as "\r\n", then the prompt.
    QVERIFY(client.expect("*******\r\n\r\nWelcome admin\r\n\n"));
    QVERIFY(client.expect("\r\nTelvinet IP Trell System Logger Version 3.0.8\r\n"));
    QVERIFY(client.expect("\r\nFor a command menu, type \"help\"\r\n"));
    QVERIFY(client.expect("\r\n-> "));
    QCOMPARE(client.unconsumed(), QByteArray());
}

void tst_tcTelnetShell::commandAnswers_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("answer");

    const QByteArray version = "\r\nTelvinet IP Trell System Logger Version 3.0.8\r\n";
    QTest::newRow("ver") << QByteArray("ver") << "ver\r\n" + version;
    QTest::newRow("alias v") << QByteArray("v") << "v\r\n" + version;
    QTest::newRow("line edited with backspace and delete")
        << QByteArray("vx\bes\x7fr") << "vx\b \bes\x7f \br\r\n" + version;
    QTest::newRow("wl without log file managers")
        << QByteArray("wl") << QByteArray("wl\r\ntcLogFileManager is NULL.\r\n\r\nError\r\n");
    QTest::newRow("unknown command")
        << QByteArray("VER") << QByteArray("VER\r\n\r\nUnrecognized Command, type help\r\n");
    QTest::newRow("help of one command")
        << QByteArray("help ver")
        << QByteArray(
               "help ver\r\n\r\n\r\n--- HELP ---\r\n\"ver\"|\"v\" shows the software version "
               "info.\r\r\nSYNTAX:  ver\r\r\n");
    QTest::newRow("empty line") << QByteArray() << QByteArray("\r\n\r\n");
}

void tst_tcTelnetShell::commandAnswers()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, answer);

    tcShellRun run(tcShellSettings::read().accounts);
    QVERIFY(run.start());
    tcTelnetTestClient client;
    QVERIFY(log_in(client, run.port()));
    QCOMPARE(run_line(client, line), answer);
}

void tst_tcTelnetShell::fifthConnectionIsTurnedAway()
{
    tcShellRun run(tcShellSettings::read().accounts);
    QVERIFY(run.start());
    tcTelnetTestClient clients[kConnections];
    QVERIFY(log_in(clients[0], run.port()));
    for (int i = 1; i < kConnections; ++i) {
        QVERIFY(clients[i].connect_to(run.port()));
        QVERIFY(clients[i].expect(kPleaseLogIn));
    }

    tcTelnetTestClient fifth;
    QVERIFY(fifth.connect_to(run.port()));
    QVERIFY(fifth.wait_closed());
    QCOMPARE(fifth.received(),
             QByteArray("\r\nSorry, no connections available, already in use?\r\n\n"));

    // The logged-in connection answers on; once it leaves, its place is free.
    QVERIFY(run_line(clients[0], "os").contains("active OS objects\r\r\nThread: "));
    const QByteArray help = run_line(clients[0], "help");
    QVERIFY(help.contains("\r\nAvailable Commands:\r\n-----------  -----------"));
    QVERIFY(help.contains("dbg          help         logfp        nic          os           "
                          "purgelogs    \r\nsysid        ver          writelog     \r\n"));
    QVERIFY(clients[0].send("exit\r\n"));
    QVERIFY(clients[0].wait_closed());
    tcTelnetTestClient next;
    QVERIFY(log_in(next, run.port()));
}

// Connections that never log in no longer hold every place for good.
void tst_tcTelnetShell::idleLoginsGiveWay()
{
    tcTelnetLimits limits = quick_limits();
    limits.loginMs = 1000;
    tcShellRun run(tcShellSettings::read().accounts, limits);
    QVERIFY(run.start());
    tcTelnetTestClient idle[kConnections];
    for (tcTelnetTestClient& client : idle) {
        QVERIFY(client.connect_to(run.port()));
        QVERIFY(client.expect(kPleaseLogIn));
    }
    tcTelnetTestClient fifth;
    QVERIFY(fifth.connect_to(run.port()));
    QVERIFY(fifth.wait_closed());
    QVERIFY(fifth.received().contains("Sorry, no connections available"));

    for (tcTelnetTestClient& client : idle) {
        QVERIFY(client.expect("\r\nLogin Time Exceeded. Exiting...\r\n"));
        QVERIFY(client.wait_closed());
    }
    tcTelnetTestClient next;
    QVERIFY(log_in(next, run.port()));
}

void tst_tcTelnetShell::longPasswordLogsIn()
{
    QByteArray password;
    for (int i = 0; i < 200; ++i)
        password.append(char('!' + i % 94));
    {
        QSettings registry(QSettings::SystemScope, "Quillfaire", "K7");
        crypt_data work{};
        registry.setValue(QString(tcShellSettings::kAccountsGroup) + "/long",
                          QString::fromLatin1(crypt_r(password.constData(), "$6$k7salt$", &work)));
    }
    tcShellRun run(tcShellSettings::read().accounts);
    QVERIFY(run.start());
    tcTelnetTestClient client;
    QVERIFY(log_in(client, run.port(), "long", password));
    QVERIFY(run_line(client, "ver").contains("Version 3.0.8"));

    // The login is in "console.log", without the password.
    QFile log(m_appData.filePath("Quillfaire/K7Logs/Console/console.log"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    QVERIFY(text.contains("] Telnet login of \"long\" from 127.0.0.1\n"));
    QVERIFY(!text.contains(password.left(20)));
}

void tst_tcTelnetShell::failedLogins_data()
{
    QTest::addColumn<bool>("withAccounts");
    QTest::addColumn<QByteArray>("typed");
    QTest::addColumn<QByteArray>("answer");

    QTest::newRow("unknown user") << true << QByteArray("nobody\r\n")
                                  << QByteArray("nobody\r\nInvalid user name\r\n\nUsername: ");
    QTest::newRow("user name in another case")
        << true << QByteArray("Admin\r\n")
        << QByteArray("Admin\r\nInvalid user name\r\n\nUsername: ");
    QTest::newRow("wrong password")
        << true << QByteArray("admin\r\nsecret1\r\n")
        << QByteArray("Password: *******\r\nInvalid password\r\n\nUsername: ");
    QTest::newRow("the hash typed as password")
        << true << QByteArray("admin\r\n") + kSecret1Hash + "\r\n"
        << QByteArray("\r\nInvalid password\r\n\nUsername: ");
    QTest::newRow("no accounts") << false << QByteArray("admin\r\n")
                                 << QByteArray("admin\r\nInvalid user name\r\n\nUsername: ");
}

void tst_tcTelnetShell::failedLogins()
{
    QFETCH(bool, withAccounts);
    QFETCH(QByteArray, typed);
    QFETCH(QByteArray, answer);

    tcShellRun run(withAccounts ? tcShellSettings::read().accounts : tcShellAccounts());
    QVERIFY(run.start());
    tcTelnetTestClient client;
    QVERIFY(client.connect_to(run.port()));
    QVERIFY(client.expect(kPleaseLogIn));
    QVERIFY(client.send(typed));
    QVERIFY(client.expect(answer));
    // Five failures in all close the connection.
    for (int failed = client.received().count("Invalid "); failed < 5; ++failed)
        QVERIFY(client.send("nobody\r\n"));
    QVERIFY(client.expect("Login Attempts Exceeded. Exiting...\r\n"));
    QVERIFY(client.wait_closed());
    QVERIFY(!client.received().contains("Welcome"));
}

void tst_tcTelnetShell::accessLevelOfTheAccount()
{
    tcShellRun run(tcShellSettings::read().accounts);
    QVERIFY(run.start());
    tcTelnetTestClient client;
    // Level 8 shares no bit with the logger's commands: even the greeting's "ver" is refused.
    QVERIFY(log_in(client, run.port(), "viewer"));
    QVERIFY(client.received().contains("Welcome viewer\r\n\n\r\nUnrecognized Command, type help"));
    QCOMPARE(run_line(client, "ver"), QByteArray("ver\r\n\r\nUnrecognized Command, type help\r\n"));
    const QByteArray help = run_line(client, "help");
    QVERIFY(help.contains("dbg          help         \r\n"));
    QVERIFY(!help.contains("ver "));
}

void tst_tcTelnetShell::noConsoleOutputBeforeLogin()
{
    tcShellRun run(tcShellSettings::read().accounts);
    QVERIFY(run.start());
    tcTelnetTestClient client;
    QVERIFY(client.connect_to(run.port()));
    QVERIFY(client.expect(kPleaseLogIn));
    LogError("marker before the user name\n");
    QVERIFY(client.send("admin\r\n"));
    QVERIFY(client.expect("Password: "));
    LogError("marker before the password\n");
    QVERIFY(client.send("Secret1\r\n"));
    QVERIFY(client.expect("-> "));
    QVERIFY(!client.received().contains("marker"));

    // From the login on, error prints of any thread reach the connection.
    std::thread([] { LogError("marker after the login\n"); }).join();
    QVERIFY(client.expect("] marker after the login\r\n"));
    QVERIFY(!client.received().contains("marker before"));
}

void tst_tcTelnetShell::exitWithBlanksIsACommand()
{
    tcShellRun run(tcShellSettings::read().accounts);
    QVERIFY(run.start());
    tcTelnetTestClient client;
    QVERIFY(log_in(client, run.port()));
    QCOMPARE(run_line(client, "exit "),
             QByteArray("exit \r\n\r\nUnrecognized Command, type help\r\n"));
    QVERIFY(client.send("exit\r\n"));
    QVERIFY(client.wait_closed());
    QVERIFY(client.received().endsWith("exit\r\n"));
}

void tst_tcTelnetShell::peerGoneMidLine()
{
    tcShellRun run(tcShellSettings::read().accounts);
    QVERIFY(run.start());
    for (int i = 0; i < kConnections; ++i) {
        tcTelnetTestClient client;
        QVERIFY(log_in(client, run.port()));
        QVERIFY(client.send("ve"));
        QVERIFY(client.expect("ve"));
    }
    // Every place was given back, and prints find no connection of the gone peers.
    LogError("nobody is listening\n");
    tcTelnetTestClient client;
    QVERIFY(log_in(client, run.port()));
    // The new connection starts with an empty line.
    QCOMPARE(run_line(client, "r"), QByteArray("r\r\n\r\nUnrecognized Command, type help\r\n"));
}

void tst_tcTelnetShell::silentClientHoldsUpNobody()
{
    tcShellRun run(tcShellSettings::read().accounts);
    QVERIFY(run.start());
    tcTelnetTestClient silent;
    QVERIFY(log_in(silent, run.port(), "admin", "Secret1", 4096));

    // Far more output than the socket buffers and the connection's queue hold; the printing
    // thread never waits for the client.
    const QByteArray line(1000, 'p');
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < 20000; ++i)
        LogError("%s\n", line.constData());
    // A printer that waited for the client would still be waiting; the bound only keeps the test
    // from hanging, with room for a loaded machine running the sanitized build.
    QVERIFY2(timer.elapsed() < 120000, "printing waited for the client");
    // It keeps sending commands whose answers are lost.
    QVERIFY(silent.send("ver\r\nos\r\n"));

    tcTelnetTestClient other;
    QVERIFY(log_in(other, run.port()));
    QVERIFY(run_line(other, "ver").contains("Version 3.0.8"));

    timer.restart();
    run.destroy();
    QVERIFY(timer.elapsed() < 5000);
}

// A shell may go while its thread has not yet reached its server: the shell must outlive the
// thread. That window is a few microseconds wide, so the test goes through it many times.
void tst_tcTelnetShell::destroyedRightAfterItsStart()
{
    for (int i = 0; i < 200; ++i) {
        tcShellRun run(tcShellSettings::read().accounts);
        QCOMPARE(run.start_only(), 0);
    }
}

QTEST_GUILESS_MAIN(tst_tcTelnetShell)
#include "tst_tcTelnetShell.moc"

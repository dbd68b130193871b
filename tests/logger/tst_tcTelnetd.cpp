// Runs in the private test network (scripts/in-test-network).
#include "logger/tcTelnetd.h"

#include "tests/support/tcLogHookCapture.h"
#include "tst_tcTelnetClient.h"

#include <QtTest>

#include <chrono>
#include <mutex>
#include <thread>

namespace {

// Builds one three-byte telnet option sequence: the escape byte 0xFF, the verb, the option code.
// The last two are appended as single chars, so code 0 still becomes a third byte; a string
// literal would end there, and the row for option 0 would send two bytes.
QByteArray option(uint8_t verb, uint8_t code)
{
    return QByteArray("\xff") + char(verb) + char(code);
}

// What the server's callbacks saw, written on the server thread.
class tcCallLog
{
public:
    // The clock starts with the log, so the stored times count from its construction; the tests
    // use differences between them.
    tcCallLog() { m_clock.start(); }

    // Event and time go in under one lock, so index i of both lists belongs to the same event.
    // events() and times() lock separately: while the server runs, a later call of one may already
    // show an entry that the other did not.
    void add(const QString& event)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_events << event;
        m_times << m_clock.elapsed();
    }
    // Bytes go to a buffer of their own and leave no event, so a test can compare the whole event
    // list whatever was typed in the shell.
    void add_character(uint8_t byte)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_characters.append(char(byte));
    }
    // Keeps a bare pointer to an object of the server. The lock guards the pointer, not the
    // connection behind it, and a later connection replaces it.
    void set_last_conn(tcTelnetConn* conn)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_lastConn = conn;
    }
    // Returns a copy made under the lock, so the test thread can go through it while the server
    // thread appends. The same holds for times() and characters().
    QStringList events() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_events;
    }
    // When each event came, in milliseconds of the log's clock.
    QList<qint64> times() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_times;
    }
    QByteArray characters() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_characters;
    }
    tcTelnetConn* last_conn() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_lastConn;
    }

private:
    // Mutable because the const readers have to lock it too.
    mutable std::mutex m_lock;
    QElapsedTimer m_clock;
    QStringList m_events;
    QList<qint64> m_times;
    QByteArray m_characters;
    // Null until the first newConnection callback has run, which is what clientThatNeverReads
    // polls for.
    tcTelnetConn* m_lastConn = nullptr;
};

constexpr uint8_t kTakenOption = 34; // the option callback deals with this one itself

// Callbacks with one account, "user" with the password "pass", recording into `log`.
tcTelnetCallbacks login_callbacks(tcCallLog& log)
{
    // The lambdas hold `log` by reference, so it must outlive the server that calls them. The
    // tests declare the log ahead of the tcServerRun: locals are destroyed in reverse order, and
    // the server thread is joined before the log goes.
    tcTelnetCallbacks callbacks;
    callbacks.newConnection = [&log](tcTelnetConn& conn) {
        log.set_last_conn(&conn);
        // Zero takes the connection; refusedConnection returns 1 to have it turned away.
        return 0;
    };
    callbacks.checkUserName = [&log](tcTelnetConn&, const char* userName) {
        // Recorded before the verdict, so rejected names show up in the log as well.
        log.add(QString("user:") + userName);
        return QByteArray(userName) == "user";
    };
    callbacks.checkPassword = [&log](tcTelnetConn& conn, const char* password) {
        // Takes the name from the connection, not from the earlier callback, so the event also
        // shows which name the server kept for this password: "password:user/wrong".
        log.add(QString("password:") + conn.userName + "/" + password);
        return QByteArray(password) == "pass";
    };
    callbacks.disconnect = [&log](tcTelnetConn&) { log.add("disconnect"); };
    callbacks.character = [&log](tcTelnetConn&, uint8_t byte) { log.add_character(byte); };
    callbacks.command = [&log](tcTelnetConn&, uint8_t command) {
        // The code is written in decimal: the byte 0xF6 becomes "command:246".
        log.add(QString("command:%1").arg(command));
    };
    // True means the callback has dealt with the option and the server sends no answer itself.
    // Other codes return false and get the server's own negotiation.
    callbacks.option = [](tcTelnetConn&, uint8_t, uint8_t code) { return code == kTakenOption; };
    callbacks.subnegotiation = [&log](tcTelnetConn&, const uint8_t* data, int length) {
        // The data is taken by length and logged as hex because it may hold zero bytes: 0x18 0x00
        // becomes "subneg:1800".
        log.add("subneg:" + QByteArray(reinterpret_cast<const char*>(data), length).toHex());
    };
    return callbacks;
}

// The same without a login: every byte goes to the character callback at once.
tcTelnetCallbacks open_callbacks(tcCallLog& log)
{
    tcTelnetCallbacks callbacks = login_callbacks(log);
    // Both checks are cleared together. The banner then ends without a "Username: " prompt, which
    // is why tests with these callbacks wait for "Toggle Echo\r\n\n" instead.
    callbacks.checkUserName = nullptr;
    callbacks.checkPassword = nullptr;
    return callbacks;
}

// Limits that keep the tests quick: failed logins wait a millisecond; nothing else runs out.
tcTelnetLimits quick_limits()
{
    tcTelnetLimits limits;
    // The delay doubles from this value up to the maximum below; with both at 1 it stays at one
    // millisecond.
    limits.failureDelayMs = 1;
    limits.maxFailureDelayMs = 1;
    return limits;
}

// A server running on its own thread for the time of one test, on a free port.
class tcServerRun
{
public:
    // Port 0 lets the system choose a free port, so test runs do not collide; port() tells which
    // one it was. The server listens on the loopback address.
    tcServerRun(int connections, const tcTelnetCallbacks& callbacks,
                const tcTelnetLimits& limits = quick_limits())
        : m_server(connections, 0, tcBaseTelnetd::kLoopback, limits)
    {
        // The thread starts in the constructor's body, when all members are initialised. Started
        // from the initialiser list, it could write m_result and m_ended before their own
        // initialisers ran, as both are declared after m_thread. The callbacks are captured by
        // value and so do not depend on the caller's object.
        m_thread = std::thread([this, callbacks] {
            // The result is stored before the flag, so whoever sees m_ended true can also read the
            // final result.
            m_result.store(m_server.run(callbacks));
            m_ended.store(true);
        });
    }
    // A failed QVERIFY returns from the test in the middle, so stopping and joining has to happen
    // here. Destroying a thread that is still joinable would terminate the whole test program.
    ~tcServerRun() { end(); }

    // Waits until the server listens (true) or run has returned (false).
    bool listening()
    {
        // 500 rounds of 10 ms give the server about five seconds; after that the answer is false
        // too. A run that fails during setup sets m_ended and cuts the wait short.
        for (int i = 0; i < 500 && !m_ended.load(); ++i) {
            // The port doubles as the sign of readiness: it reads 0 until the server listens, and
            // 0 again after run has returned.
            if (m_server.get_port() != 0)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    // Stops the server and waits for run to return; its result.
    int end()
    {
        // After the first call the thread is no longer joinable, so a second call, such as the
        // destructor's after an explicit end(), just returns the stored result.
        if (m_thread.joinable()) {
            m_server.stop();
            m_thread.join();
        }
        return m_result.load();
    }
    bool ended() const { return m_ended.load(); }
    uint16_t port() const { return m_server.get_port(); }
    tcTelnetd& server() { return m_server; }

private:
    tcTelnetd m_server;
    std::thread m_thread;
    // Starts at 1, which differs from both the 0 of a normal stop and the -1 of a failed setup, so
    // a result that was never stored cannot pass for either.
    std::atomic<int> m_result{1};
    std::atomic<bool> m_ended{false};
};

// Six bytes that the server sends before any text. They are compared as a block, so the order of
// the two offers matters.
const QByteArray kOffers = option(tcTelnetCode::kWill, tcTelnetCode::kSuppressGoAhead) +
                           option(tcTelnetCode::kWill, tcTelnetCode::kEcho);
const QByteArray kLockedOut =
    "\r\nSorry, too many failed logins from this address, try again later.\r\n\n";
// The timing checks allow for the rounding of two millisecond clocks.
constexpr qint64 kClockSlackMs = 2;

// Connects and reads everything up to the first login prompt (or the end of the banner).
bool connect_and_greet(tcTelnetTestClient& client, uint16_t port, const QByteArray& prompt)
{
    // The order of the calls matters: the offers are taken by exact length first, because the
    // search for the prompt would otherwise run over them unchecked.
    return client.connect_to(port) && client.next(kOffers.size()) == kOffers &&
           client.expect(prompt);
}

} // namespace

// Qt Test runs each private slot as a test and calls a slot with the suffix _data first to fill
// the rows for its namesake. The tests share no members: each one builds its own log, server and
// clients, so they do not depend on their order.
class tst_tcTelnetd : public QObject
{
    Q_OBJECT

private slots:
    void greetingOffersOptionsThenBannerThenLogin();
    void optionNegotiation_data();
    void optionNegotiation();
    void loginEchoesAndChecks();
    void longPasswordsReachTheCheck_data();
    void longPasswordsReachTheCheck();
    void fifthFailedLoginCloses();
    void failedLoginsWaitLonger();
    void addressLockedOut();
    void loginTimeCloses();
    void idleSessionCloses();
    void loginFieldEditing_data();
    void loginFieldEditing();
    void ctrlDEndsTheConnection();
    void subnegotiationIsBounded();
    void telnetCommandsReachTheCallback();
    void refusedConnection();
    void noFreeSlot();
    void setupFailures_data();
    void setupFailures();
    void peerGoneMidLine();
    void clientThatNeverReads();
    void stopClosesConnections();
};

void tst_tcTelnetd::greetingOffersOptionsThenBannerThenLogin()
{
    tcCallLog log;
    tcServerRun run(2, login_callbacks(log));
    QVERIFY(run.listening());
    tcTelnetTestClient client;
    QVERIFY(client.connect_to(run.port()));
    QCOMPARE(client.next(kOffers.size()), kOffers);
    QVERIFY(client.expect("Quillfaire Telnet Server\r\n"));
    QVERIFY(client.expect("\r\n\nCtrl-D - Exit\r\nCtrl-E - Toggle Echo\r\n\nUsername: "));
    // Nothing follows the prompt: the server now waits for input.
    QCOMPARE(client.unconsumed(), QByteArray());
}

void tst_tcTelnetd::optionNegotiation_data()
{
    using namespace tcTelnetCode;
    // Each row gives the bytes to send, whether they go out one at a time, and the exact answer.
    // An empty answer means the server must stay silent. WILL and WONT are answered with DO or
    // DONT, DO and DONT with WILL or WONT.
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<bool>("split");
    QTest::addColumn<QByteArray>("answer");

    QTest::newRow("offer of option 0 refused") << option(kWill, 0) << false << option(kDont, 0);
    QTest::newRow("offer of suppress-go-ahead taken")
        << option(kWill, kSuppressGoAhead) << false << option(kDo, kSuppressGoAhead);
    QTest::newRow("refusal acknowledged") << option(kWont, 5) << false << option(kDont, 5);
    QTest::newRow("refusal of suppress-go-ahead acknowledged, not asked again")
        << option(kWont, kSuppressGoAhead) + option(kWont, kSuppressGoAhead) << false
        << option(kDont, kSuppressGoAhead) + option(kDont, kSuppressGoAhead);
    // Echo is already on from the greeting. A request for the present state gets no answer, which
    // keeps two telnet ends from acknowledging each other forever.
    QTest::newRow("DO ECHO while echoing") << option(kDo, kEcho) << false << QByteArray();
    QTest::newRow("DO SGA while on") << option(kDo, kSuppressGoAhead) << false << QByteArray();
    // Both requests change the state, so both are answered: echo goes off with WONT, then on again
    // with WILL.
    QTest::newRow("DONT ECHO, then DO ECHO") << option(kDont, kEcho) + option(kDo, kEcho) << false
                                             << option(kWont, kEcho) + option(kWill, kEcho);
    // The first request turns the option off and is answered; the second finds it off already and
    // is not.
    QTest::newRow("DONT SGA twice")
        << option(kDont, kSuppressGoAhead) + option(kDont, kSuppressGoAhead) << false
        << option(kWont, kSuppressGoAhead);
    QTest::newRow("DO another option") << option(kDo, 24) << false << option(kWont, 24);
    QTest::newRow("DONT another option") << option(kDont, 24) << false << QByteArray();
    QTest::newRow("option taken by the callback")
        << option(kWill, kTakenOption) << false << QByteArray();
    // The escape byte, the verb and the code arrive separately, so the server has to remember its
    // place in the sequence from one read to the next.
    QTest::newRow("verb split across reads") << option(kDo, 24) << true << option(kWont, 24);
    // The first Ctrl-E turns echo off and the second turns it on, each announced to the client.
    // Echo ends up as it began, which the login after the probe relies on.
    QTest::newRow("Ctrl-E toggles echo")
        << QByteArray("\x05\x05") << false << option(kWont, kEcho) + option(kWill, kEcho);
    QTest::newRow("NOP ignored") << QByteArray("\xff\xf1") << false << QByteArray();
    QTest::newRow("subnegotiation gets no answer")
        << QByteArray("\xff\xfa\x18\x01\xff\xf0") << true << QByteArray();
}

void tst_tcTelnetd::optionNegotiation()
{
    QFETCH(QByteArray, sent);
    QFETCH(bool, split);
    QFETCH(QByteArray, answer);

    tcCallLog log;
    tcServerRun run(1, login_callbacks(log));
    QVERIFY(run.listening());
    tcTelnetTestClient client;
    QVERIFY(connect_and_greet(client, run.port(), "Username: "));
    if (split) {
        for (char byte : sent) {
            QVERIFY(client.send(QByteArray(1, byte)));
            // The pause makes it likely that each byte reaches the server in a read of its own;
            // sent back to back, TCP could join them.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    } else {
        QVERIFY(client.send(sent));
    }
    // A probe with a known answer shows that nothing more was answered before it.
    const QByteArray probe = option(tcTelnetCode::kDo, 31);
    QVERIFY(client.send(probe));
    const QByteArray expected = answer + option(tcTelnetCode::kWont, 31);
    QCOMPARE(client.next(expected.size()), expected);
    QCOMPARE(client.unconsumed(), QByteArray());
    // The negotiation left the login where it was.
    QVERIFY(client.send("user\r\n"));
    QVERIFY(client.expect("Password: "));
}

void tst_tcTelnetd::loginEchoesAndChecks()
{
    // Declared ahead of the server, so the capture is still there while the server thread can
    // report something.
    tcLogHookCapture reports;
    tcCallLog log;
    tcServerRun run(1, login_callbacks(log));
    QVERIFY(run.listening());
    tcTelnetTestClient client;
    QVERIFY(connect_and_greet(client, run.port(), "Username: "));

    QVERIFY(client.send("usr\r\n"));
    QVERIFY(client.expect("usr\r\nInvalid user name\r\n\nUsername: "));
    QVERIFY(client.send("user\r\n"));
    QVERIFY(client.expect("user\r\nPassword: "));
    QVERIFY(client.send("wrong\r\n"));
    // The password is echoed as one star per character, five for "wrong", and a failure leads back
    // to the user name, not to the password.
    QVERIFY(client.expect("*****\r\nInvalid password\r\n\nUsername: "));
    // Name and password arrive together, so the server has to go on with the rest of the input
    // after changing from one prompt to the next.
    QVERIFY(client.send("user\r\npass\r\n"));
    QVERIFY(client.expect("user\r\nPassword: ****\r\n"));
    // The shell state echoes and hands on every byte, after a line end of its own.
    QVERIFY(client.send("ab"));
    QVERIFY(client.expect("ab"));
    // Polled, because the echo reaching the client does not prove that the callback on the server
    // thread has recorded the byte yet.
    QTRY_COMPARE(log.characters(), QByteArray("\r\nab"));
    QCOMPARE(log.events(), QStringList({"user:usr", "user:user", "password:user/wrong", "user:user",
                                        "password:user/pass"}));
    // Every step is reported with the user name and the address, never with the password.
    QCOMPARE(reports.Lines(),
             QStringList({"Telnet login from 127.0.0.1 failed: invalid user name \"usr\"\n",
                          "Telnet login of \"user\" from 127.0.0.1 failed: invalid password\n",
                          "Telnet login of \"user\" from 127.0.0.1\n"}));
}

void tst_tcTelnetd::longPasswordsReachTheCheck_data()
{
    QTest::addColumn<int>("typed");
    QTest::addColumn<int>("checked");

    QTest::newRow("128 characters") << 128 << 128;
    QTest::newRow("256 characters") << 256 << 256;
    // Characters past the 256th are neither echoed nor checked: 300 typed ones give 256 stars and
    // the first 256 characters in the callback.
    QTest::newRow("longer: the first 256") << 300 << 256;
}

void tst_tcTelnetd::longPasswordsReachTheCheck()
{
    QFETCH(int, typed);
    QFETCH(int, checked);

    tcCallLog log;
    tcServerRun run(1, login_callbacks(log));
    QVERIFY(run.listening());
    tcTelnetTestClient client;
    QVERIFY(connect_and_greet(client, run.port(), "Username: "));
    QByteArray password;
    // Runs through the printable characters from '!' (33) to '~' (126) and starts over at i = 94.
    // None of them is an editing key or a line end, and the changing pattern would show a shifted
    // or overwritten part that equal characters would hide.
    for (int i = 0; i < typed; ++i)
        password.append(char('!' + i % 94));
    QVERIFY(client.send("user\r\n" + password + "\r\n"));
    QVERIFY(client.expect("Password: " + QByteArray(checked, '*') + "\r\nInvalid password"));
    // No polling is needed: the check was recorded before the server could send "Invalid
    // password", which has already been read.
    QCOMPARE(log.events().filter("password:"),
             QStringList({"password:user/" + password.left(checked)}));
}

void tst_tcTelnetd::fifthFailedLoginCloses()
{
    tcCallLog log;
    tcServerRun run(1, login_callbacks(log));
    QVERIFY(run.listening());
    tcTelnetTestClient client;
    QVERIFY(connect_and_greet(client, run.port(), "Username: "));

    // Wrong names and wrong passwords count together.
    QVERIFY(client.send("a\r\nuser\r\nx\r\nb\r\nuser\r\ny\r\nc\r\n"));
    // The failures in the order sent: name a, password x, name b, password y, name c. The good
    // name "user" in between neither counts as a failure nor resets the count.
    QVERIFY(client.expect("Invalid user name\r\n\nUsername: "));
    QVERIFY(client.expect("Invalid password\r\n\nUsername: "));
    QVERIFY(client.expect("Invalid user name\r\n\nUsername: "));
    QVERIFY(client.expect("Invalid password\r\n\nUsername: "));
    // The fifth failure brings the farewell in place of another prompt.
    QVERIFY(client.expect("c\r\nInvalid user name\r\n\nLogin Attempts Exceeded. Exiting...\r\n"));
    QVERIFY(client.wait_closed());
    QTRY_VERIFY(log.events().endsWith("disconnect"));

    // The slot is free again.
    tcTelnetTestClient next;
    // The server has a single slot, so this greeting is possible only once the first connection
    // has given it up.
    QVERIFY(connect_and_greet(next, run.port(), "Username: "));
}

void tst_tcTelnetd::failedLoginsWaitLonger()
{
    tcTelnetLimits limits = quick_limits();
    limits.failureDelayMs = 100;
    limits.maxFailureDelayMs = 200;
    tcCallLog log;
    tcServerRun run(1, login_callbacks(log), limits);
    QVERIFY(run.listening());
    tcTelnetTestClient client;
    QVERIFY(connect_and_greet(client, run.port(), "Username: "));

    // Typed ahead in one go: each name waits for the prompt after the failure before it.
    QVERIFY(client.send("a\r\nb\r\nc\r\nd\r\nuser\r\n"));
    // Four failures stay below the five that would close the connection, so the fifth name can
    // still reach the password prompt.
    for (int i = 0; i < 4; ++i)
        QVERIFY(client.expect("Invalid user name\r\n\nUsername: "));
    QVERIFY(client.expect("user\r\nPassword: "));
    const QList<qint64> times = log.times();
    // One event for each name checked, the good one included: five times, hence four gaps to
    // measure.
    QCOMPARE(times.size(), 5);
    const qint64 delays[] = {100, 200, 200, 200}; // doubling up to the maximum
    for (int i = 0; i < 4; ++i) {
        // Only a lower bound is checked, since a loaded machine may stretch any gap. The second
        // gap, for instance, has to be at least 200 - 2 = 198 ms.
        QVERIFY2(
            times[i + 1] - times[i] >= delays[i] - kClockSlackMs,
            qPrintable(QString("after failure %1: %2 ms").arg(i + 1).arg(times[i + 1] - times[i])));
    }
}

void tst_tcTelnetd::addressLockedOut()
{
    tcTelnetLimits limits = quick_limits();
    // Three is below the five failures that close a single connection, and here they are spread
    // over two, so what closes them can only be the lockout of the address.
    limits.addressFailures = 3;
    limits.lockoutMs = 2000;
    tcLogHookCapture reports;
    tcCallLog log;
    // Three connections are open at once below; the fourth slot keeps a shortage of slots from
    // being the reason for a refusal.
    tcServerRun run(4, login_callbacks(log), limits);
    QVERIFY(run.listening());
    tcTelnetTestClient session;
    QVERIFY(connect_and_greet(session, run.port(), "Username: "));
    QVERIFY(session.send("user\r\npass\r\n"));
    // The line end handed to the character callback shows that the login is complete. It has to be
    // before the failures start, because the lockout closes connections that are still logging in.
    QTRY_COMPARE(log.characters(), QByteArray("\r\n"));
    tcTelnetTestClient first;
    tcTelnetTestClient second;
    // Both connect before the first failure, since the address gets no new connections once it is
    // locked out.
    QVERIFY(connect_and_greet(first, run.port(), "Username: "));
    QVERIFY(connect_and_greet(second, run.port(), "Username: "));

    // Failures of different connections add up for their address.
    QVERIFY(first.send("a\r\n"));
    QVERIFY(first.expect("Invalid user name\r\n\nUsername: "));
    QVERIFY(first.send("b\r\n"));
    QVERIFY(first.expect("Invalid user name\r\n\nUsername: "));
    QVERIFY(second.send("c\r\n"));
    // The third locks the address out: its connections still logging in are closed.
    QVERIFY(second.expect("Invalid user name\r\n\n" + kLockedOut));
    QVERIFY(second.wait_closed());
    QVERIFY(first.expect(kLockedOut));
    QVERIFY(first.wait_closed());
    // New connections are turned away before anything else is said to them.
    tcTelnetTestClient refused;
    QVERIFY(refused.connect_to(run.port()));
    QVERIFY(refused.wait_closed());
    // Compares all that was received, so even the option offers must be missing.
    QCOMPARE(refused.received(), kLockedOut);
    // The session that had logged in goes on.
    QVERIFY(session.send("z"));
    QTRY_COMPARE(log.characters(), QByteArray("\r\nz"));

    // Once the lockout is over, the address may log in again.
    const auto greeted = [&run] {
        tcTelnetTestClient client;
        return connect_and_greet(client, run.port(), "Username: ");
    };
    QTRY_VERIFY_WITH_TIMEOUT(greeted(), 10000);
    // The numbers in the report come from the limits set above: 2000 ms is shown as 2 s, with 3
    // failed attempts.
    const QStringList lines = reports.Lines();
    QVERIFY(
        lines.contains("Telnet logins from 127.0.0.1 refused for 2 s after 3 failed attempts\n"));
    // The refusals while locked out are reported once in a while, not each time.
    QCOMPARE(
        lines.filter("Telnet connection from 127.0.0.1 refused: too many failed logins\n").size(),
        1);
}

void tst_tcTelnetd::loginTimeCloses()
{
    tcTelnetLimits limits = quick_limits();
    limits.loginMs = 1000;
    tcLogHookCapture reports;
    tcCallLog log;
    tcServerRun run(2, login_callbacks(log), limits);
    QVERIFY(run.listening());
    // Started before either client connects, so the time measured cannot be shorter than the one
    // the server counts from the accept.
    QElapsedTimer timer;
    timer.start();
    tcTelnetTestClient idle;
    tcTelnetTestClient typing;
    QVERIFY(connect_and_greet(idle, run.port(), "Username: "));
    QVERIFY(connect_and_greet(typing, run.port(), "Username: "));
    // The time counts from the accept: typing does not extend it.
    QVERIFY(typing.send("user\r\n"));
    QVERIFY(typing.expect("Password: "));
    QVERIFY(typing.send("pa"));
    // One client sits at the name prompt and the other halfway through a password; both get the
    // same farewell.
    for (tcTelnetTestClient* client : {&idle, &typing}) {
        QVERIFY(client->expect("\r\nLogin Time Exceeded. Exiting...\r\n"));
        QVERIFY(client->wait_closed());
    }
    QVERIFY(timer.elapsed() >= limits.loginMs - kClockSlackMs);
    const QString closed = "Telnet connection from 127.0.0.1 closed: no login within 1 s\n";
    QCOMPARE(reports.Take(), QStringList({closed, closed}));

    // Both slots are free again.
    tcTelnetTestClient next;
    // This client stays connected while the next one is greeted, so the two greetings together
    // need both slots.
    QVERIFY(connect_and_greet(next, run.port(), "Username: "));
    tcTelnetTestClient another;
    QVERIFY(connect_and_greet(another, run.port(), "Username: "));
}

void tst_tcTelnetd::idleSessionCloses()
{
    tcTelnetLimits limits = quick_limits();
    // The login limit is set as well, to show that it no longer applies once the user is logged
    // in.
    limits.loginMs = 1000;
    limits.idleMs = 800;
    tcLogHookCapture reports;
    tcCallLog log;
    tcServerRun run(1, login_callbacks(log), limits);
    QVERIFY(run.listening());
    tcTelnetTestClient client;
    QVERIFY(connect_and_greet(client, run.port(), "Username: "));
    QVERIFY(client.send("user\r\npass\r\n"));
    QVERIFY(client.expect("Password: ****\r\n"));

    // Input keeps the session well past the time to log in and the idle time.
    QElapsedTimer timer;
    timer.start();
    QElapsedTimer sinceInput;
    // Fifteen rounds with a pause of 100 ms take at least 1500 ms, beyond both the 1000 ms for the
    // login and the 800 ms of idle time, while each pause alone is far below the idle limit.
    for (int i = 0; i < 15; ++i) {
        // Restarted before the send, so after the loop it measures from just before the last input
        // and never less than the server's own idle time.
        sinceInput.start();
        QVERIFY(client.send("k"));
        QVERIFY(client.expect("k"));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    QVERIFY(timer.elapsed() > limits.loginMs);
    // Then the idle time after the last input ends it, counted from when that input was sent:
    // the echo and the pause after it may take any time on a loaded machine.
    QVERIFY(client.expect("\r\nIdle Time Exceeded. Exiting...\r\n"));
    QVERIFY(client.wait_closed());
    QVERIFY(sinceInput.elapsed() >= limits.idleMs - kClockSlackMs);
    QVERIFY(!reports.Lines().isEmpty());
    QCOMPARE(
        reports.Lines().last(),
        QString("Telnet session of \"user\" from 127.0.0.1 closed after 800 ms without input\n"));
    QTRY_VERIFY(log.events().endsWith("disconnect"));
}

void tst_tcTelnetd::loginFieldEditing_data()
{
    // None of the expected names is "user", so each row ends in "Invalid user name", the text the
    // test waits for.
    QTest::addColumn<QByteArray>("typed");
    QTest::addColumn<QString>("checked");

    QTest::newRow("backspace") << QByteArray("abx\bc\n") << "abc";
    // The literal is split because a hex escape takes in all hex digits that follow: "\x7fc" would
    // be read as one escape. The rows with \x90 and \xf1 before a "b" are split for the same
    // reason.
    QTest::newRow("delete") << QByteArray("abx\x7f"
                                          "c\n")
                            << "abc";
    QTest::newRow("backspace on an empty field") << QByteArray("\b\bab\n") << "ab";
    // Of 40 characters the first 30 stay and the rest are dropped; the name is not rejected for
    // its length.
    QTest::newRow("first thirty characters kept") << QByteArray(40, 'n') + "\n" << QString(30, 'n');
    QTest::newRow("control and high bytes ignored") << QByteArray("a\x01\x80\x90"
                                                                  "b\r\n")
                                                    << "ab";
    // The length is given because the data contains a NUL, at which a QByteArray made from the
    // bare literal would end.
    QTest::newRow("CR NUL ends the field") << QByteArray("ab\r\0", 4) << "ab";
    QTest::newRow("telnet command inside the field") << QByteArray("a\xff\xf1"
                                                                   "b\n")
                                                     << "ab";
}

void tst_tcTelnetd::loginFieldEditing()
{
    QFETCH(QByteArray, typed);
    QFETCH(QString, checked);

    tcCallLog log;
    tcServerRun run(1, login_callbacks(log));
    QVERIFY(run.listening());
    tcTelnetTestClient client;
    QVERIFY(connect_and_greet(client, run.port(), "Username: "));
    QVERIFY(client.send(typed));
    QVERIFY(client.expect("Invalid user name"));
    // The check runs before its failure message is sent, so the event is in the log by now and the
    // comparison needs no polling.
    QCOMPARE(log.events().filter("user:"), QStringList({"user:" + checked}));
}

void tst_tcTelnetd::ctrlDEndsTheConnection()
{
    tcCallLog log;
    tcServerRun run(1, login_callbacks(log));
    QVERIFY(run.listening());
    tcTelnetTestClient client;
    QVERIFY(connect_and_greet(client, run.port(), "Username: "));
    // The bytes after Ctrl-D are dropped: no user name is checked.
    QVERIFY(client.send("ab\x04user\r\n"));
    QVERIFY(client.wait_closed());
    // The whole list is compared, so a "user:" event, from the bytes before or after Ctrl-D, would
    // fail the test.
    QTRY_COMPARE(log.events(), QStringList({"disconnect"}));
}

void tst_tcTelnetd::subnegotiationIsBounded()
{
    tcCallLog log;
    tcServerRun run(1, login_callbacks(log));
    QVERIFY(run.listening());
    tcTelnetTestClient client;
    QVERIFY(connect_and_greet(client, run.port(), "Username: "));

    // The values 1 to 40 do not include 0xFF, which would start a telnet command inside the data.
    QByteArray data;
    for (int i = 1; i <= 40; ++i)
        data.append(char(i));
    // 40 data bytes: the callback gets the first 31; the later ones only overwrite the buffer's
    // last place, beyond them.
    QVERIFY(client.send("\xff\xfa" + data + "\xff\xf0"));
    // The explicit length keeps the zero byte. Coming after the overlong one, this subnegotiation
    // also shows that collecting starts afresh each time.
    QVERIFY(client.send(QByteArray("\xff\xfa\x18\x00\xff\xf0", 6)));
    QTRY_COMPARE(log.events().size(), 2);
    // The bytes 1 to 31, so the hex text runs from 01 to 1f.
    QCOMPARE(log.events()[0], "subneg:" + data.left(31).toHex());
    QCOMPARE(log.events()[1], QString("subneg:1800"));
}

void tst_tcTelnetd::telnetCommandsReachTheCallback()
{
    tcCallLog log;
    tcServerRun run(1, open_callbacks(log));
    QVERIFY(run.listening());
    tcTelnetTestClient client;
    QVERIFY(connect_and_greet(client, run.port(), "Toggle Echo\r\n\n"));
    // Are-you-there and interrupt between two characters of the shell.
    QVERIFY(client.send("a\xff\xf6\xff\xf4"
                        "b"));
    QTRY_COMPARE(log.characters(), QByteArray("\r\nab"));
    // No polling is needed: both commands were sent before "b" and the callbacks run on one
    // thread, so they were recorded by the time "b" was.
    QCOMPARE(log.events(), QStringList({"command:246", "command:244"}));
}

void tst_tcTelnetd::refusedConnection()
{
    tcCallLog log;
    tcTelnetCallbacks callbacks = login_callbacks(log);
    // Replaces just this callback; the others still record, so a call of any of them after the
    // refusal would show in the log.
    callbacks.newConnection = [](tcTelnetConn&) { return 1; };
    tcServerRun run(1, callbacks);
    QVERIFY(run.listening());
    tcTelnetTestClient client;
    // The refusal comes after the offers and the banner, unlike the one for a lack of slots, which
    // is sent alone.
    QVERIFY(connect_and_greet(client, run.port(), "Toggle Echo\r\n\nConnection refused.\r\n"));
    QVERIFY(client.wait_closed());
    QCOMPARE(client.unconsumed(), QByteArray());
    // A connection that was never taken is not reported as ending.
    QCOMPARE(log.events(), QStringList());
}

void tst_tcTelnetd::noFreeSlot()
{
    tcCallLog log;
    tcServerRun run(1, login_callbacks(log));
    QVERIFY(run.listening());
    tcTelnetTestClient first;
    QVERIFY(connect_and_greet(first, run.port(), "Username: "));

    tcTelnetTestClient second;
    QVERIFY(second.connect_to(run.port()));
    QVERIFY(second.wait_closed());
    // Compares everything received: no offers and no banner come before this text.
    QCOMPARE(second.received(),
             QByteArray("\r\nSorry, no connections available, already in use?\r\n\n"));

    // The connection in the slot goes on.
    QVERIFY(first.send("user\r\n"));
    QVERIFY(first.expect("Password: "));
}

void tst_tcTelnetd::setupFailures_data()
{
    QTest::addColumn<int>("connections");
    QTest::addColumn<bool>("withNewConnection");
    QTest::addColumn<bool>("withCharacter");
    QTest::addColumn<bool>("portTaken");

    // Each row breaks one precondition and leaves the others met, so the failure can be put down
    // to that one.
    QTest::newRow("no slots") << 0 << true << true << false;
    QTest::newRow("no new-connection callback") << 1 << false << true << false;
    QTest::newRow("no character callback") << 1 << true << false << false;
    QTest::newRow("port taken") << 1 << true << true << true;
}

void tst_tcTelnetd::setupFailures()
{
    QFETCH(int, connections);
    QFETCH(bool, withNewConnection);
    QFETCH(bool, withCharacter);
    QFETCH(bool, portTaken);

    tcCallLog log;
    tcTelnetCallbacks callbacks = login_callbacks(log);
    if (!withNewConnection)
        callbacks.newConnection = nullptr;
    if (!withCharacter)
        callbacks.character = nullptr;

    // Runs in all rows, but only "port taken" uses its port. It must be listening first, or the
    // port would still be free and read as 0.
    tcServerRun holder(1, login_callbacks(log));
    QVERIFY(holder.listening());
    tcTelnetd server(connections, portTaken ? holder.port() : 0);
    // Called on the test's own thread: run has to return at once with -1. If the setup succeeded,
    // it would serve connections and the call would block.
    QCOMPARE(server.run(callbacks), -1);
    QCOMPARE(server.get_port(), uint16_t(0));
}

void tst_tcTelnetd::peerGoneMidLine()
{
    tcCallLog log;
    tcServerRun run(1, open_callbacks(log));
    QVERIFY(run.listening());
    {
        // The inner scope destroys the client after two characters and no line end, so the server
        // finds the peer gone in the middle of a line.
        tcTelnetTestClient client;
        QVERIFY(connect_and_greet(client, run.port(), "Toggle Echo\r\n\n"));
        QVERIFY(client.send("ve"));
        QVERIFY(client.expect("ve"));
    }
    QTRY_COMPARE(log.events(), QStringList({"disconnect"}));

    tcTelnetTestClient next;
    QVERIFY(connect_and_greet(next, run.port(), "Toggle Echo\r\n\n"));
}

void tst_tcTelnetd::clientThatNeverReads()
{
    tcCallLog log;
    tcServerRun run(2, open_callbacks(log));
    QVERIFY(run.listening());
    tcTelnetTestClient silent;
    QVERIFY(silent.connect_to(run.port(), 4096));
    QTRY_VERIFY(log.last_conn() != nullptr);
    // Taken before the second client connects, because that one replaces the log's last
    // connection.
    tcTelnetConn& conn = *log.last_conn();

    // Output for it from this thread: the socket buffers fill, then the queue refuses, and no
    // call waits for the client.
    const QByteArray chunk(1024, 'x');
    QElapsedTimer timer;
    timer.start();
    int pushed = 0;
    // send_data returns 0 as long as it takes the data. The bound of 200000 chunks of 1 KB, about
    // 200 MB, ends the loop if the queue never refuses.
    while (pushed < 200000 && run.server().send_data(conn, chunk.constData()) == 0)
        ++pushed;
    QVERIFY2(pushed < 200000, "the queue never filled");
    QVERIFY(timer.elapsed() < 10000);
    // Its own echo is lost too, without a stall.
    QVERIFY(silent.send("abc"));

    // Another client is served meanwhile.
    tcTelnetTestClient other;
    QVERIFY(connect_and_greet(other, run.port(), "Toggle Echo\r\n\n"));
    QVERIFY(other.send("z"));
    QVERIFY(other.expect("z"));
    QTRY_VERIFY(log.characters().contains('z'));
    // The input still reaches the callback although its echo cannot be delivered. Both clients
    // write to the same log in no fixed order, hence the search instead of an exact comparison.
    QTRY_VERIFY(log.characters().contains("abc"));

    // Stopping does not wait for the silent client either.
    timer.restart();
    // end() joins the server thread, so a stop that waited for the client to read would show up in
    // the time checked next.
    QCOMPARE(run.end(), 0);
    QVERIFY(timer.elapsed() < 5000);
}

void tst_tcTelnetd::stopClosesConnections()
{
    tcCallLog log;
    tcServerRun run(2, login_callbacks(log));
    QVERIFY(run.listening());
    tcTelnetTestClient client;
    QVERIFY(connect_and_greet(client, run.port(), "Username: "));
    QCOMPARE(run.end(), 0);
    QVERIFY(client.wait_closed());
    // Compared without polling: end() has joined the server thread, so no callback can still be
    // running.
    QCOMPARE(log.events(), QStringList({"disconnect"}));
    QCOMPARE(run.port(), uint16_t(0));
}

// The tests need no windows, so this main creates no GUI application and runs without a display.
QTEST_GUILESS_MAIN(tst_tcTelnetd)
#include "tst_tcTelnetd.moc"

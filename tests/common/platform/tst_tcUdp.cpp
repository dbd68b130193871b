// Runs in the private test network (scripts/in-test-network), where only `lo` exists. The card
// filter is tested in a network namespace of the test's own with a veth pair in it.
#include "common/platform/tcUdp.h"

#include "common/os/tcThread.h"
#include "common/platform/McastSocket.h"
#include "tests/support/tcLogHookCapture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <mutex>
#include <vector>

namespace {

constexpr uint32_t kLoopback = 0x7F000001;
constexpr uint32_t kBroadcast = 0xFFFFFFFF;
constexpr uint32_t kTestNet = 0xC0000237; // 192.0.2.55, held by no card
constexpr int kEMsgSize = EMSGSIZE;

struct tcDatagram
{
    QByteArray bytes;
    uint32_t sender = 0;
};

// Records every datagram; `reply` runs on the receive thread for each, when set.
class tcRecordingUdp : public tcUdp
{
public:
    explicit tcRecordingUdp(bool noRxThread = false, bool errorLog = true)
        : tcUdp("test udp", errorLog, noRxThread)
    {}
    ~tcRecordingUdp() override { StopRxThrd(); }

    std::function<void(tcRecordingUdp&, const tcDatagram&)> reply;

    std::vector<tcDatagram> received() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_received;
    }

    size_t count() const { return received().size(); }

protected:
    void OnDatagram(const uint8_t* data, size_t length, uint32_t sender) override
    {
        tcDatagram datagram{
            QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(length)), sender};
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_received.push_back(datagram);
        }
        if (reply)
            reply(*this, datagram);
    }

private:
    mutable std::mutex m_mutex;
    std::vector<tcDatagram> m_received;
};

// A plain socket standing for the other end.
struct tcPeer
{
    tcMcastSocket socket;

    explicit tcPeer(uint32_t bindAddress = kLoopback, uint32_t sendCard = 0)
    {
        QVERIFY(socket.Open());
        QVERIFY(socket.SetBroadcast(true));
        QVERIFY(socket.SetPacketInfo(true));
        if (sendCard != 0)
            QVERIFY(socket.SetSendInterface(sendCard));
        QVERIFY(socket.Bind(bindAddress, 0));
    }

    uint16_t port() const { return socket.LocalPort(); }

    void send(uint32_t address, uint16_t port, const QByteArray& bytes)
    {
        QCOMPARE(socket.SendTo(address, port, bytes.constData(), static_cast<size_t>(bytes.size())),
                 static_cast<ssize_t>(bytes.size()));
    }

    // Every datagram that arrives within `ms`.
    std::vector<tcMcastSocket::tcReceived> collect(int ms)
    {
        std::vector<tcMcastSocket::tcReceived> all;
        uint8_t buffer[2048];
        QElapsedTimer timer;
        timer.start();
        for (qint64 left = ms; left > 0; left = ms - timer.elapsed()) {
            if (socket.WaitReadable(static_cast<int>(left)) != tcMcastSocket::teWait::Readable)
                continue;
            const tcMcastSocket::tcReceived got = socket.Receive(buffer, sizeof buffer);
            if (got.status == tcMcastSocket::teReceive::Datagram)
                all.push_back(got);
        }
        return all;
    }
};

QByteArray pattern(int size, int seed = 0)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 7 + seed);
    return bytes;
}

bool run_ip(const QStringList& arguments)
{
    QProcess ip;
    ip.start("ip", arguments);
    return ip.waitForFinished(5000) && ip.exitStatus() == QProcess::NormalExit &&
           ip.exitCode() == 0;
}

bool interface_running(const char* name)
{
    const int probe = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq request{};
    std::strncpy(request.ifr_name, name, IFNAMSIZ - 1);
    const bool running = probe >= 0 && ioctl(probe, SIOCGIFFLAGS, &request) == 0 &&
                         (request.ifr_flags & IFF_RUNNING);
    if (probe >= 0)
        close(probe);
    return running;
}

// Moves the test thread into a network namespace of its own that holds `lo` and a veth pair,
// whose two ends hear each other's broadcasts although both addresses are the host's; the thread
// goes back on destruction and the namespace goes with the last socket in it. Sockets and
// threads made meanwhile belong to the new namespace, so nothing else on the host sees them.
class tcVethNamespace
{
public:
    static constexpr uint32_t kCardA = 0x0A090001; // 10.9.0.1 on k7a
    static constexpr uint32_t kCardB = 0x0A090002; // 10.9.0.2 on k7b

    ~tcVethNamespace()
    {
        if (m_home < 0)
            return;
        if (m_entered)
            QVERIFY(setns(m_home, CLONE_NEWNET) == 0);
        close(m_home);
    }

    // Empty on success, else why the namespace could not be made.
    QString setUp()
    {
        m_home = open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
        if (m_home < 0)
            return "the network namespace cannot be opened";
        if (unshare(CLONE_NEWNET) != 0)
            return QString("no network namespace of our own: %1").arg(std::strerror(errno));
        m_entered = true;
        const bool made = run_ip({"link", "set", "lo", "up"}) &&
                          run_ip({"link", "add", "k7a", "type", "veth", "peer", "name", "k7b"}) &&
                          run_ip({"addr", "add", "10.9.0.1/24", "dev", "k7a"}) &&
                          run_ip({"addr", "add", "10.9.0.2/24", "dev", "k7b"}) &&
                          run_ip({"link", "set", "k7a", "up"}) &&
                          run_ip({"link", "set", "k7b", "up"});
        if (!made)
            return "`ip` could not make the veth pair";
        // Without this each end drops what the other sends, as its source is the host's own.
        for (const char* end : {"k7a", "k7b"}) {
            QFile setting(QString("/proc/sys/net/ipv4/conf/%1/accept_local").arg(end));
            if (!setting.open(QIODevice::WriteOnly) || setting.write("1") != 1)
                return "accept_local cannot be set";
        }
        QElapsedTimer timer;
        timer.start();
        while (!(interface_running("k7a") && interface_running("k7b"))) {
            if (timer.elapsed() > 5000)
                return "the veth pair did not come up";
            QThread::msleep(20);
        }
        return {};
    }

private:
    int m_home = -1;
    bool m_entered = false;
};

} // namespace

class tst_tcUdp : public QObject
{
    Q_OBJECT

    // What the error hook of the process received.
    tcLogHookCapture m_log;

private slots:
    void init() { m_log.Clear(); }

    void ephemeralPortUntilClose()
    {
        tcRecordingUdp udp;
        QCOMPARE(udp.GetPort(), uint16_t{0});
        QCOMPARE(udp.Open(kLoopback, 0, tcThread::Normal), 0);
        QVERIFY(udp.IsOpen());
        const uint16_t port = udp.GetPort();
        QVERIFY(port != 0);

        tcPeer peer;
        peer.send(kLoopback, port, "hello");
        QTRY_COMPARE(udp.count(), size_t{1});
        QCOMPARE(udp.received()[0].bytes, QByteArray("hello"));
        QCOMPARE(udp.received()[0].sender, kLoopback);

        udp.Close();
        QVERIFY(!udp.IsOpen());
        QCOMPARE(udp.GetPort(), uint16_t{0});
        QCOMPARE(udp.Send(kLoopback, port, "x", 1), 0);
        QVERIFY(m_log.Take().isEmpty());
    }

    void peerPort_data()
    {
        QTest::addColumn<uint16_t>("setPort");
        QTest::addColumn<bool>("ephemeral");
        QTest::addColumn<bool>("expectBoundPort");
        QTest::newRow("set before an ephemeral bind") << uint16_t{4321} << true << false;
        QTest::newRow("set before a fixed bind") << uint16_t{4321} << false << false;
        QTest::newRow("not set, fixed bind") << uint16_t{0} << false << true;
        QTest::newRow("not set, ephemeral bind") << uint16_t{0} << true << true;
    }

    void peerPort()
    {
        QFETCH(uint16_t, setPort);
        QFETCH(bool, ephemeral);
        QFETCH(bool, expectBoundPort);
        uint16_t fixed = 0;
        {
            tcRecordingUdp probe(true);
            QCOMPARE(probe.Open(kLoopback, 0, tcThread::Normal), 0);
            fixed = probe.GetPort();
        }
        const uint16_t asked = ephemeral ? 0 : fixed;
        tcRecordingUdp udp(true);
        if (setPort != 0)
            udp.SetPort(setPort);
        QCOMPARE(udp.Open(kLoopback, asked, tcThread::Normal), 0);
        QCOMPARE(udp.GetPeerPort(), expectBoundPort ? asked : setPort);
    }

    // Unicast to the card and limited broadcast out of it both arrive; the callback may answer
    // with Send on its own thread.
    void receivesAndAnswers_data()
    {
        QTest::addColumn<uint32_t>("destination");
        QTest::newRow("unicast") << kLoopback;
        QTest::newRow("limited broadcast") << kBroadcast;
    }

    void receivesAndAnswers()
    {
        QFETCH(uint32_t, destination);
        tcRecordingUdp udp;
        udp.reply = [](tcRecordingUdp& self, const tcDatagram& got) {
            const QByteArray answer = "re:" + got.bytes;
            QCOMPARE(self.Send(kLoopback, self.GetPeerPort(), answer.constData(),
                               static_cast<size_t>(answer.size())),
                     answer.size());
        };
        // Bound to the wildcard address, as a socket bound to an address hears no broadcast.
        tcPeer peer(0, kLoopback);
        udp.SetPort(peer.port());
        QCOMPARE(udp.Open(kLoopback, 0, tcThread::Normal), 0);

        peer.send(destination, udp.GetPort(), "ping");
        QTRY_COMPARE(udp.count(), size_t{1});
        QCOMPARE(udp.received()[0].bytes, QByteArray("ping"));
        const std::vector<tcMcastSocket::tcReceived> answers = peer.collect(300);
        QCOMPARE(answers.size(), size_t{1});
        QCOMPARE(answers[0].senderPort, udp.GetPort());
        QCOMPARE(answers[0].length, size_t{7});

        // And a broadcast of its own leaves by the card.
        QCOMPARE(udp.Send(kBroadcast, peer.port(), "all", 3), 3);
        const std::vector<tcMcastSocket::tcReceived> broadcasts = peer.collect(300);
        QCOMPARE(broadcasts.size(), size_t{1});
        QCOMPARE(broadcasts[0].destination, kBroadcast);
    }

    // A datagram larger than the receive buffer is reported and dropped whole, and reception
    // goes on with the next one.
    void oversizedIsDropped_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("delivered");
        QTest::newRow("exactly the buffer") << 2000 << true;
        QTest::newRow("one byte over") << 2001 << false;
        QTest::newRow("large") << 60000 << false;
    }

    void oversizedIsDropped()
    {
        QFETCH(int, size);
        QFETCH(bool, delivered);
        tcRecordingUdp udp;
        QCOMPARE(udp.Open(kLoopback, 0, tcThread::Normal), 0);
        tcPeer peer;
        peer.send(kLoopback, udp.GetPort(), pattern(size));
        peer.send(kLoopback, udp.GetPort(), "after");

        QTRY_VERIFY(!udp.received().empty() && udp.received().back().bytes == "after");
        const std::vector<tcDatagram> got = udp.received();
        QCOMPARE(got.size(), delivered ? size_t{2} : size_t{1});
        if (delivered)
            QCOMPARE(got[0].bytes, pattern(size));
        const QStringList log = m_log.Take();
        if (delivered) {
            QVERIFY(log.isEmpty());
        } else {
            QCOMPARE(log.size(), 1);
            QVERIFY2(log[0].startsWith("tcUdp - test udp - Error Reading on UDP socket ") &&
                         log[0].endsWith(QString(", Error Code: %1.\n").arg(kEMsgSize)),
                     qPrintable(log[0]));
        }
    }

    void noReceiveThreadNeverCalls()
    {
        tcRecordingUdp udp(true);
        QCOMPARE(udp.Open(kLoopback, 0, tcThread::Normal), 0);
        tcPeer peer;
        peer.send(kLoopback, udp.GetPort(), "unheard");
        QTest::qWait(300);
        QCOMPARE(udp.count(), size_t{0});
        // Sending works without the thread.
        QCOMPARE(udp.Send(kLoopback, peer.port(), "out", 3), 3);
        QCOMPARE(peer.collect(300).size(), size_t{1});
        // Stopping a thread that was never there only records the request.
        udp.StopRxThrd();
        QVERIFY(udp.IsOpen());
    }

    // Close and StopRxThrd wake the receive thread out of its wait instead of leaving it there
    // for the wait's seconds; a new Open reuses the thread, or starts one after StopRxThrd.
    void closeAndStopWakeTheWait()
    {
        tcRecordingUdp udp;
        QCOMPARE(udp.Open(kLoopback, 0, tcThread::Normal), 0);
        const uint16_t first = udp.GetPort();
        QTest::qWait(100); // the thread waits on the socket now
        udp.Close();
        QCOMPARE(udp.Open(kLoopback, 0, tcThread::Normal), 0);
        const uint16_t second = udp.GetPort();

        // Without the wake the thread would still wait on the old socket for seconds.
        QElapsedTimer timer;
        timer.start();
        tcPeer peer;
        peer.send(kLoopback, second, "new");
        QTRY_COMPARE(udp.count(), size_t{1});
        QVERIFY2(timer.elapsed() < 1000, "the thread still waited on the closed socket");
        QCOMPARE(udp.received()[0].bytes, QByteArray("new"));
        peer.send(kLoopback, first, "old");
        QTest::qWait(200);
        QCOMPARE(udp.count(), size_t{1});

        timer.restart();
        udp.StopRxThrd();
        QVERIFY2(timer.elapsed() < 1000, "StopRxThrd waited for the wait to time out");
        peer.send(kLoopback, second, "stopped");
        QTest::qWait(200);
        QCOMPARE(udp.count(), size_t{1});

        QCOMPARE(udp.Open(kLoopback, 0, tcThread::Normal), 0);
        peer.send(kLoopback, udp.GetPort(), "again");
        QTRY_COMPARE(udp.count(), size_t{2});
    }

    // A card that holds the address is waited for over the attempts, one second apart; then,
    // with the fallback on, the socket listens on every card, and without it Open fails.
    void bindAttemptsAndFallback_data()
    {
        QTest::addColumn<bool>("fallback");
        QTest::addColumn<int>("result");
        QTest::newRow("fallback") << true << 0;
        QTest::newRow("no fallback") << false << -3;
    }

    void bindAttemptsAndFallback()
    {
        QFETCH(bool, fallback);
        QFETCH(int, result);
        tcRecordingUdp udp;
        udp.SetBindAttempts(2);
        udp.SetFallbackToAny(fallback);
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(udp.Open(kTestNet, 0, tcThread::Normal), result);
        QVERIFY(timer.elapsed() >= 900);

        QStringList expected = {
            "tcUdp - test udp - Socket bind failed, error 99 attempting to bind to IP 192.0.2.55, "
            "retrying, 2 attempts left.\n",
            "tcUdp - test udp - Socket bind failed, error 99 attempting to bind to IP 192.0.2.55, "
            "retrying, 1 attempts left.\n"};
        if (fallback)
            expected << "tcUdp - test udp - WARNING: Bind to address 192.0.2.55 failed, last "
                        "attempt, trying INADDR_ANY!\n";
        QCOMPARE(m_log.Take(), expected);
        QCOMPARE(udp.IsOpen(), result == 0);
        if (result != 0) {
            QCOMPARE(udp.GetPort(), uint16_t{0});
            return;
        }
        tcPeer peer;
        peer.send(kLoopback, udp.GetPort(), "any");
        QTRY_COMPARE(udp.count(), size_t{1});
    }

    // A port that another program holds without sharing it fails every attempt and the fallback.
    void portHeldExclusively()
    {
        tcMcastSocket holder;
        QVERIFY(holder.Open());
        QVERIFY(holder.Bind(0, 0));
        tcRecordingUdp udp;
        udp.SetBindAttempts(1);
        QCOMPARE(udp.Open(kLoopback, holder.LocalPort(), tcThread::Normal), -3);
        QVERIFY(!udp.IsOpen());
        const QStringList log = m_log.Take();
        QCOMPARE(log.size(), 2);
        QVERIFY(log[0].contains(QString("error %1 ").arg(EADDRINUSE)));
        QVERIFY(log[1].contains("WARNING"));
    }

    // Bound to one card, the socket takes only what arrived on that card, also from the wildcard
    // bind, and its broadcasts leave by that card.
    void keepsToItsCard()
    {
        tcVethNamespace veth;
        const QString why = veth.setUp();
        if (!why.isEmpty())
            QSKIP(qPrintable(why));
        tcRecordingUdp udp;
        QCOMPARE(udp.Open(tcVethNamespace::kCardA, 0, tcThread::Normal), 0);
        tcPeer other(0, tcVethNamespace::kCardB);
        tcPeer local(kLoopback);

        // By lo, and the copy of the other card's broadcast that the host keeps on that card.
        local.send(kLoopback, udp.GetPort(), "by lo");
        other.send(kBroadcast, udp.GetPort(), "over the wire");
        QTRY_COMPARE(udp.count(), size_t{1});
        QTest::qWait(200);
        QCOMPARE(udp.count(), size_t{1});
        QCOMPARE(udp.received()[0].bytes, QByteArray("over the wire"));
        QCOMPARE(udp.received()[0].sender, tcVethNamespace::kCardB);

        QCOMPARE(udp.Send(kBroadcast, other.port(), "from a", 6), 6);
        bool crossed = false;
        for (const tcMcastSocket::tcReceived& got : other.collect(300))
            crossed = crossed || got.interfaceIndex == if_nametoindex("k7b");
        QVERIFY2(crossed, "the broadcast did not leave by the chosen card");
    }
};

QTEST_GUILESS_MAIN(tst_tcUdp)
#include "tst_tcUdp.moc"

// Runs in the private test network (scripts/in-test-network): `lo` carries multicast there.
#include "logger/tcUdpMcast.h"

#include "common/platform/McastSocket.h"
#include "tests/support/tcLogHookCapture.h"

#include <QtTest>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <vector>

namespace {

constexpr uint32_t kLoopback = 0x7F000001;
constexpr uint32_t kGroup = 0xEE262626; // 238.38.38.38
constexpr uint32_t kOtherGroup = 0xEE262627;
constexpr uint32_t kSpareAddress = 0x7F090909; // 127.9.9.9, which a test adds to lo
constexpr int kAboveNormal = 1;

struct tcPacket
{
    QByteArray bytes;
    uint32_t sender;
};

// Keeps every datagram it is handed; while held, it keeps the receive thread in rx_packet after
// each one.
class tcRecordingMcast : public tcUdpMcast
{
public:
    explicit tcRecordingMcast(const uint32_t* context = nullptr) : tcUdpMcast("TestRx", context) {}
    ~tcRecordingMcast() override { stop_rx(); }

    void rx_packet(const uint8_t* data, size_t length, uint32_t sender) override
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_packets.push_back(
                {QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(length)),
                 sender});
        }
        while (m_held.load())
            QThread::msleep(1);
    }

    void hold(bool held) { m_held.store(held); }

    std::vector<tcPacket> packets() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_packets;
    }

private:
    mutable std::mutex m_lock;
    std::vector<tcPacket> m_packets;
    std::atomic<bool> m_held{false};
};

uint16_t free_port()
{
    tcMcastSocket socket;
    if (!socket.Open() || !socket.Bind(0, 0))
        return 0;
    return socket.LocalPort();
}

struct tcSender
{
    tcMcastSocket socket;

    tcSender()
    {
        QVERIFY(socket.Open());
        QVERIFY(socket.SetMulticastInterface(kLoopback));
        QVERIFY(socket.SetMulticastLoop(true));
    }

    void send(uint32_t address, uint16_t port, const QByteArray& bytes)
    {
        QCOMPARE(socket.SendTo(address, port, bytes.constData(), static_cast<size_t>(bytes.size())),
                 static_cast<ssize_t>(bytes.size()));
    }
};

bool run_ip(const QStringList& arguments)
{
    return QProcess::execute(QStringLiteral("ip"), arguments) == 0;
}

} // namespace

class tst_tcUdpMcast : public QObject
{
    Q_OBJECT

    uint32_t m_context = 0x4;
    uint16_t m_port = 0;
    // What LogError receives while a test runs.
    std::optional<tcLogHookCapture> m_reports;

    QStringList reports() const { return m_reports->Lines(); }
    bool reported(const QString& text) const { return reports().contains(text); }

private slots:
    void init()
    {
        m_port = free_port();
        QVERIFY(m_port != 0);
        m_reports.emplace();
    }

    void cleanup() { m_reports.reset(); }

    // Whole datagrams from a sender on the same host reach rx_packet with the sender's address;
    // nothing empty and nothing over the buffer is handed on, and neither stops reception.
    void deliversDatagrams()
    {
        tcRecordingMcast receiver(&m_context);
        QCOMPARE(receiver.setup(kLoopback, kGroup, m_port, kAboveNormal, false), 0);
        QTRY_VERIFY(receiver.is_open());
        QVERIFY(reported(QStringLiteral("TestRx interface IP = 127.0.0.1\n")));

        tcSender sender;
        const QByteArray full(2000, 'f');
        sender.send(kGroup, m_port, "first");
        sender.send(kGroup, m_port, QByteArray());
        sender.send(kGroup, m_port, QByteArray(2001, 'x'));
        sender.send(kGroup, m_port, full);
        sender.send(kOtherGroup, m_port, "other group");
        sender.send(kLoopback, m_port, "unicast");
        sender.send(kGroup, m_port, "last");

        QTRY_COMPARE(receiver.packets().size(), size_t{3});
        const std::vector<tcPacket> packets = receiver.packets();
        QCOMPARE(packets[0].bytes, QByteArray("first"));
        QCOMPARE(packets[0].sender, kLoopback);
        QCOMPARE(packets[1].bytes, full);
        QCOMPARE(packets[2].bytes, QByteArray("last"));
        QVERIFY(
            reports()
                .filter(QRegularExpression("^TestRx: Error Reading on UDP socket \\d+ - port \\d+, "
                                           "Error Code: 90\\.\\n$"))
                .size() == 1);
    }

    // Without a context the object says nothing.
    void silentWithoutContext()
    {
        {
            tcRecordingMcast receiver;
            QCOMPARE(receiver.setup(kLoopback, kGroup, m_port, kAboveNormal, false), 0);
            QTRY_VERIFY(receiver.is_open());
            receiver.close();
        }
        QCOMPARE(reports(), QStringList());
    }

    // close forgets the group: the receive thread cannot reopen the socket until setup is called
    // again, which also may name another port.
    void closeUntilSetup()
    {
        tcRecordingMcast receiver(&m_context);
        QCOMPARE(receiver.setup(kLoopback, kGroup, m_port, kAboveNormal, false), 0);
        QTRY_VERIFY(receiver.is_open());
        receiver.close();
        QVERIFY(!receiver.is_open());
        QVERIFY(reported(QStringLiteral("Closing \"TestRx\"\n")));

        tcSender sender;
        sender.send(kGroup, m_port, "while closed");
        QTest::qWait(300);
        QVERIFY(!receiver.is_open());
        QVERIFY(receiver.packets().empty());

        const uint16_t newPort = free_port();
        QCOMPARE(receiver.setup(kLoopback, kGroup, newPort, kAboveNormal, false), 0);
        QTRY_VERIFY(receiver.is_open());
        sender.send(kGroup, newPort, "after setup");
        QTRY_COMPARE(receiver.packets().size(), size_t{1});
        QCOMPARE(receiver.packets()[0].bytes, QByteArray("after setup"));
    }

    // The port is held by a socket that shares it with nobody: every bind fails and is retried,
    // and stopping the thread ends the retries without waiting out the second between them.
    // Once the port is free, the next attempt binds.
    void bindRetries()
    {
        tcMcastSocket holder;
        QVERIFY(holder.Open());
        QVERIFY(holder.Bind(kGroup, m_port));
        {
            tcRecordingMcast receiver(&m_context);
            QCOMPARE(receiver.setup(kLoopback, kGroup, m_port, kAboveNormal, false), 0);
            const QString firstFailure =
                QStringLiteral("TestRx Socket bind failed, error 98 attempting to bind to IP "
                               "238.38.38.38, retrying, 10 attempts left.\n");
            QTRY_VERIFY(reported(firstFailure));
            QVERIFY(!receiver.is_open());

            holder.Close();
            QTRY_VERIFY_WITH_TIMEOUT(receiver.is_open(), 3000);
            tcSender sender;
            sender.send(kGroup, m_port, "bound late");
            QTRY_COMPARE(receiver.packets().size(), size_t{1});
        }

        QVERIFY(holder.Open());
        QVERIFY(holder.Bind(kGroup, m_port));
        tcRecordingMcast receiver(&m_context);
        QCOMPARE(receiver.setup(kLoopback, kGroup, m_port, kAboveNormal, false), 0);
        QTRY_VERIFY(reports().filter(QStringLiteral("10 attempts left")).size() == 2);
        const auto started = std::chrono::steady_clock::now();
        receiver.stop_rx();
        QVERIFY(std::chrono::steady_clock::now() - started < std::chrono::milliseconds(500));
        QVERIFY(reported(QStringLiteral("TestRx Error: UDP Socket bind: 1")));
        QVERIFY(reported(QStringLiteral("Shut down thread \"TestRx\"\n")));
    }

    // A card address that does not exist yet: joining fails and is retried, and the receiver
    // starts as soon as the address appears.
    void waitsForTheCard()
    {
        if (!run_ip({"addr", "add", "127.9.9.9/32", "dev", "lo"}))
            QSKIP("needs the private test network (scripts/in-test-network) to add an address");
        run_ip({"addr", "del", "127.9.9.9/32", "dev", "lo"});

        tcRecordingMcast receiver(&m_context);
        QCOMPARE(receiver.setup(kSpareAddress, kGroup, m_port, kAboveNormal, false), 0);
        QTRY_VERIFY(
            reported(QStringLiteral("TestRx (mcast: 238.38.38.38) Error: UDP group membership "
                                    "error\n")));
        QVERIFY(!receiver.is_open());

        QVERIFY(run_ip({"addr", "add", "127.9.9.9/32", "dev", "lo"}));
        QTRY_VERIFY(receiver.is_open());
        tcSender sender;
        sender.send(kGroup, m_port, "card is up");
        QTRY_COMPARE(receiver.packets().size(), size_t{1});
        receiver.stop_rx();
        QVERIFY(run_ip({"addr", "del", "127.9.9.9/32", "dev", "lo"}));
    }

    // Send-only opens at once, without a thread; setting it up again reopens it.
    void sendOnly()
    {
        tcRecordingMcast receiver(&m_context);
        QCOMPARE(receiver.setup(kLoopback, kGroup, m_port, kAboveNormal, true), 0);
        QVERIFY(receiver.is_open());
        QCOMPARE(receiver.setup(kLoopback, kGroup, m_port, kAboveNormal, true), 0);
        QVERIFY(receiver.is_open());
        QCOMPARE(receiver.setup(kLoopback, 0, m_port, kAboveNormal, true), 0);
        QVERIFY(!receiver.is_open());
        QVERIFY(reported(QStringLiteral("Socket failed to bind for sending \"TestRx\"\n")));

        tcSender sender;
        sender.send(kGroup, m_port, "nobody listens");
        QTest::qWait(200);
        QVERIFY(receiver.packets().empty());
    }

    // A burst arrives complete and in order.
    void burstInOrder()
    {
        tcRecordingMcast receiver;
        QCOMPARE(receiver.setup(kLoopback, kGroup, m_port, kAboveNormal, false), 0);
        QTRY_VERIFY(receiver.is_open());
        tcSender sender;
        constexpr int kCount = 2000;
        for (int i = 0; i < kCount; ++i)
            sender.send(kGroup, m_port, QByteArray::number(i));
        QTRY_COMPARE(receiver.packets().size(), size_t{kCount});
        const std::vector<tcPacket> packets = receiver.packets();
        for (int i = 0; i < kCount; ++i)
            QCOMPARE(packets[static_cast<size_t>(i)].bytes, QByteArray::number(i));
    }

    // Datagrams the system drops while the receive thread is held up are counted and reported
    // with the next one that arrives.
    void reportsDroppedDatagrams()
    {
        tcRecordingMcast receiver(&m_context);
        receiver.hold(true);
        QCOMPARE(receiver.setup(kLoopback, kGroup, m_port, kAboveNormal, false), 0);
        QTRY_VERIFY(receiver.is_open());
        tcSender sender;
        sender.send(kGroup, m_port, "first");
        QTRY_COMPARE(receiver.packets().size(), size_t{1});
        // Far more than the receive buffer holds.
        const QByteArray flood(1400, 'f');
        for (int i = 0; i < 8000; ++i)
            static_cast<void>(sender.socket.SendTo(kGroup, m_port, flood.constData(),
                                                   static_cast<size_t>(flood.size())));
        receiver.hold(false);
        QTRY_VERIFY(receiver.packets().size() > 1);
        // The system gives the buffer's room back only after a share of it has been read, so a
        // datagram sent while the flood drains may be dropped as well: keep sending until one
        // arrives, which shows reception went on.
        QTRY_VERIFY_WITH_TIMEOUT((sender.send(kGroup, m_port, "last"),
                                  receiver.packets().back().bytes == QByteArray("last")),
                                 20000);
        const QStringList drops = reports().filter(QRegularExpression(
            "^TestRx: [1-9]\\d* datagrams dropped by the system: the receive buffer was full\\n$"));
        QCOMPARE(drops.size(), 1);
    }
};

QTEST_GUILESS_MAIN(tst_tcUdpMcast)
#include "tst_tcUdpMcast.moc"

// Runs in the private test network (scripts/in-test-network): the transport uses `lo` as its card
// and a port of the system's choosing as the locator port.
#include "gui/discovery/tcTlnxLocatorClient.h"

#include "common/core/LocatorMessages.h"
#include "common/platform/McastSocket.h"
#include "tests/support/HexBytes.h"
#include "tests/support/tcLogHookCapture.h"

#include <QElapsedTimer>
#include <QtTest>

#include <atomic>
#include <cerrno>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace IddTlnxLocator;

namespace {

constexpr uint32_t kLoopback = 0x7F000001;
constexpr uint32_t kBroadcast = 0xFFFFFFFF;
constexpr uint32_t kTestNet = 0xC0000237; // 192.0.2.55, held by no card

// Records every call as "info <sender> <crc> <old crc> <name>" or "removed <sender> <crc>", and
// the largest number of calls that ran at once.
class tcRecordingHandler : public tcTlnxLocatorClientHandler
{
public:
    // Holds up each call so that overlapping ones would be seen. The receiving threads read it
    // without a lock, so set it before the client opens.
    int pauseMs = 0;

    void OnDevInfo(uint32_t sender, const tcDevInfo& record, uint32_t oldCrc) override
    {
        Record(QString("info %1 %2 %3 %4")
                   .arg(sender, 8, 16, QChar('0'))
                   .arg(record.GetCrc(), 8, 16, QChar('0'))
                   .arg(oldCrc, 8, 16, QChar('0'))
                   .arg(record.GetName().c_str()));
    }

    void OnDevRemoved(uint32_t sender, uint32_t crc) override
    {
        Record(QString("removed %1 %2").arg(sender, 8, 16, QChar('0')).arg(crc, 8, 16, QChar('0')));
    }

    QStringList events() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_events;
    }

    int mostAtOnce() const { return m_mostAtOnce; }

private:
    // The count goes up before the pause and the lock, so a second call that arrives during either
    // raises it to 2.
    void Record(const QString& event)
    {
        const int inside = ++m_inside;
        m_mostAtOnce = std::max(m_mostAtOnce.load(), inside);
        if (pauseMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_events << event;
        }
        --m_inside;
    }

    mutable std::mutex m_mutex;
    QStringList m_events;
    std::atomic<int> m_inside{0};
    std::atomic<int> m_mostAtOnce{0};
};

QString info_event(uint32_t crc, uint32_t oldCrc, const char* name)
{
    return QString("info 7f000001 %1 %2 %3")
        .arg(crc, 8, 16, QChar('0'))
        .arg(oldCrc, 8, 16, QChar('0'))
        .arg(name);
}

QString removed_event(uint32_t crc)
{
    return QString("removed 7f000001 %1").arg(crc, 8, 16, QChar('0'));
}

QByteArray to_bytes(const tcDynArray<uint8_t>& array)
{
    return QByteArray(reinterpret_cast<const char*>(array.data), array.count);
}

QByteArray datagram(uint16_t type, const tcDynArray<uint8_t>& payload)
{
    tcDynArray<uint8_t> whole;
    if (!BuildDatagram(type, payload, whole))
        return {};
    return to_bytes(whole);
}

tcDevInfo named_record(const char* name)
{
    tcDevInfo record;
    record.SetName(name);
    record.SetIpAddr(0xC0A8010A);
    return record;
}

QByteArray dev_info_datagram(const tcDevInfo& record, uint32_t oldCrc)
{
    tcDynArray<uint8_t> payload;
    record.Encode(payload);
    if (oldCrc != 0)
        PutTlvU32(payload, kTagOldCrc, oldCrc);
    return datagram(kMsgDevInfo, payload);
}

// A removal notice names the record that went in the same old CRC element a replacing report uses.
QByteArray removed_datagram(uint32_t crc)
{
    tcDynArray<uint8_t> payload;
    PutTlvU32(payload, kTagOldCrc, crc);
    return datagram(kMsgDevRemoved, payload);
}

// Wraps hand-written payload bytes in a header from BuildDatagram, so a row can carry a malformed
// payload or an unknown type behind a properly built header.
QByteArray raw_datagram(uint16_t type, const char* hexPayload)
{
    const std::vector<uint8_t> bytes = HexBytes(hexPayload);
    tcDynArray<uint8_t> payload;
    for (uint8_t byte : bytes)
        payload.Append(byte);
    return datagram(type, payload);
}

// A unit on `lo`: it listens on the locator port as units do and sends from 127.0.0.1, so what
// it sends, broadcasts included, comes from that address.
struct tcUnit
{
    tcMcastSocket listener;
    tcMcastSocket sender;
    uint16_t locatorPort = 0;

    // The system picks the listener's port, which LocalPort can give only after Bind. Address
    // reuse has to be set before Bind, since the client binds the same port while this socket
    // stays open. The packet info lets next() tell a broadcast from a datagram sent to 127.0.0.1.
    tcUnit()
    {
        QVERIFY(listener.Open());
        QVERIFY(listener.SetReuseAddress(true));
        QVERIFY(listener.SetPacketInfo(true));
        QVERIFY(listener.Bind(0, 0));
        locatorPort = listener.LocalPort();
        QVERIFY(sender.Open());
        QVERIFY(sender.SetBroadcast(true));
        QVERIFY(sender.SetSendInterface(kLoopback));
        QVERIFY(sender.Bind(kLoopback, 0));
    }

    void send(uint32_t address, uint16_t port, const QByteArray& bytes)
    {
        QVERIFY(!bytes.isEmpty());
        QCOMPARE(sender.SendTo(address, port, bytes.constData(), static_cast<size_t>(bytes.size())),
                 static_cast<ssize_t>(bytes.size()));
    }

    // The next datagram that reaches the locator port, with what the listener learnt of it.
    QByteArray next(tcMcastSocket::tcReceived& about)
    {
        uint8_t buffer[2048];
        // Waits up to two seconds. The result is empty both when nothing came and when the receive
        // failed, so callers must check the size before reading the header.
        if (listener.WaitReadable(2000) != tcMcastSocket::teWait::Readable)
            return {};
        about = listener.Receive(buffer, sizeof buffer);
        if (about.status != tcMcastSocket::teReceive::Datagram)
            return {};
        return QByteArray(reinterpret_cast<const char*>(buffer), static_cast<int>(about.length));
    }
};

// A transport open on `lo` at the unit's locator port, reporting to `handler`.
struct tcOpenClient
{
    tcTlnxLocatorClient client{"Tlnx Locator Client", true};

    // The handler is set before Open because reports can arrive as soon as the sockets are bound.
    // It must outlive this object, so tests declare it first. The reply port must differ from the
    // locator port, as tests pick the receiving socket by port.
    tcOpenClient(tcRecordingHandler& handler, uint16_t port)
    {
        client.SetHandler(&handler);
        QCOMPARE(client.Open(kLoopback, port), 0);
        QVERIFY(client.IsOpen());
        QVERIFY(client.GetReplyPort() != 0);
        QVERIFY(client.GetReplyPort() != port);
    }
};

} // namespace

class tst_tcTlnxLocatorClient : public QObject
{
    Q_OBJECT

    tcLogHookCapture m_log;

private slots:
    // Qt Test runs this before each data row too, so a row sees only log lines of its own.
    void init() { m_log.Clear(); }

    // A unit broadcasting to the locator port and a unit answering on the reply port reach the
    // handler alike, once each.
    void devInfoFromEitherSocket_data()
    {
        QTest::addColumn<bool>("toReplyPort");
        QTest::addColumn<uint32_t>("destination");
        QTest::addColumn<uint32_t>("oldCrc");
        // The unit's listener and the client share the locator port. Linux hands a broadcast to
        // every such socket but a unicast datagram to just one, so the row for that port has to
        // broadcast.
        QTest::newRow("broadcast to the locator port") << false << kBroadcast << 0u;
        QTest::newRow("answer to the reply port") << true << kLoopback << 0u;
        QTest::newRow("broadcast to the reply port, replacing") << true << kBroadcast << 0x1234u;
    }

    void devInfoFromEitherSocket()
    {
        QFETCH(bool, toReplyPort);
        QFETCH(uint32_t, destination);
        QFETCH(uint32_t, oldCrc);
        tcUnit unit;
        tcRecordingHandler handler;
        tcOpenClient open(handler, unit.locatorPort);

        const tcDevInfo record = named_record("Trell 7");
        unit.send(destination, toReplyPort ? open.client.GetReplyPort() : unit.locatorPort,
                  dev_info_datagram(record, oldCrc));
        const QStringList expected = {info_event(record.GetCrc(), oldCrc, "Trell 7")};
        QTRY_COMPARE(handler.events(), expected);
        // The list already matches; the extra wait gives a second delivery of the same datagram
        // time to show up.
        QTest::qWait(200);
        QCOMPARE(handler.events(), expected);
    }

    // Only device records and removal notices reach the handler, and a message never continues
    // into the next datagram. Each row ends with a removal notice of CRC 1 as a marker.
    void onlyWholeReportsArrive_data()
    {
        QTest::addColumn<QList<QByteArray>>("datagrams");
        QTest::addColumn<QStringList>("expected");
        // The datagrams of a row go from one socket to one port and arrive in order, so once the
        // marker's event is there the ones before it have been dealt with.
        const QByteArray marker = removed_datagram(1);
        const QByteArray record = dev_info_datagram(named_record("Unit"), 0);

        QTest::newRow("removal without a CRC")
            << QList<QByteArray>{raw_datagram(kMsgDevRemoved, ""), marker}
            << QStringList{removed_event(0), removed_event(1)};
        QTest::newRow("two notices in one datagram")
            << QList<QByteArray>{removed_datagram(0xCAFEF00D) + removed_datagram(2), marker}
            << QStringList{removed_event(0xCAFEF00D), removed_event(2), removed_event(1)};
        QTest::newRow("ping and set of another program")
            << QList<QByteArray>{raw_datagram(kMsgPing, "20 02 12 34"),
                                 raw_datagram(kMsgSet, "20 02 12 34 19 04 00 00 00 05"), marker}
            << QStringList{removed_event(1)};
        QTest::newRow("unknown type")
            << QList<QByteArray>{raw_datagram(9, "19 04 00 00 00 05"), marker}
            << QStringList{removed_event(1)};
        // The length byte 0x11 is 17 and 17 bytes do follow, so the element is complete; it is the
        // block's size that makes the record unacceptable.
        QTest::newRow("address block of 17 bytes")
            << QList<QByteArray>{raw_datagram(kMsgDevInfo, "01 11 00 1f 44 47 ab cd c0 a8 01 0a ff "
                                                           "ff ff 00 c0 a8 01"),
                                 marker}
            << QStringList{removed_event(1)};
        // The cut falls 8 bytes into the payload, after the 12-byte header, so the first part
        // announces more than it carries and the second starts without a header.
        QTest::newRow("message split over two datagrams")
            << QList<QByteArray>{record.left(20), record.mid(20), marker}
            << QStringList{removed_event(1)};
        QByteArray badChecksum = marker;
        badChecksum[3] = static_cast<char>(badChecksum[3] + 1);
        QTest::newRow("bad checksum")
            << QList<QByteArray>{badChecksum, marker} << QStringList{removed_event(1)};
    }

    void onlyWholeReportsArrive()
    {
        QFETCH(QList<QByteArray>, datagrams);
        QFETCH(QStringList, expected);
        tcUnit unit;
        tcRecordingHandler handler;
        tcOpenClient open(handler, unit.locatorPort);
        for (const QByteArray& bytes : datagrams)
            unit.send(kLoopback, open.client.GetReplyPort(), bytes);
        QTRY_COMPARE(handler.events().size(), expected.size());
        QCOMPARE(handler.events(), expected);
    }

    // Pings and sets leave socket B as broadcasts to the locator port, whatever address a set
    // names, and announce socket B's port as the reply port. The transport ignores its own echo.
    void sendsBroadcasts_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("ping to all") << 0;
        QTest::newRow("ping to one MAC") << 1;
        QTest::newRow("set") << 2;
    }

    void sendsBroadcasts()
    {
        QFETCH(int, kind);
        tcUnit unit;
        tcRecordingHandler handler;
        tcOpenClient open(handler, unit.locatorPort);
        const uint8_t mac[6] = {0x00, 0x1F, 0x44, 0x47, 0xAB, 0xCD};
        tcDevInfo change;
        change.SetMac(mac);
        change.SetName("Studio 4");

        bool sent = false;
        if (kind == 0)
            sent = open.client.SendPing();
        else if (kind == 1)
            sent = open.client.SendPing(&change);
        else
            sent = open.client.SendSet(0x0A000001, 0x11223344, change);
        QVERIFY(sent);

        tcMcastSocket::tcReceived about;
        const QByteArray bytes = unit.next(about);
        QCOMPARE(about.destination, kBroadcast);
        QCOMPARE(about.senderPort, open.client.GetReplyPort());
        QVERIFY(bytes.size() >= 12);
        const auto* wire = reinterpret_cast<const uint8_t*>(bytes.constData());
        const tcHeader header = tcHeader::FromWire(wire);
        QVERIFY(header.IsValid());
        QCOMPARE(header.type, kind == 2 ? kMsgSet : kMsgPing);
        QCOMPARE(int{header.payloadLength}, bytes.size() - 12);

        // Expected first element: tag 0x20, length 2, then the port with its high byte first. A
        // reply port of 50000, 0xC350, gives 20 02 c3 50.
        const QByteArray replyElement = QByteArray::fromHex("2002") +
                                        char(open.client.GetReplyPort() >> 8) +
                                        char(open.client.GetReplyPort() & 0xFF);
        QVERIFY(bytes.mid(12).startsWith(replyElement));
        tcDevInfo record;
        uint32_t oldCrc = 0;
        QCOMPARE(record.Decode(wire + 12, header.payloadLength, &oldCrc), 0);
        if (kind == 0) {
            // The header is compared with fixed bytes although the reply port in the payload can
            // differ between runs, so no header byte may depend on that port.
            QCOMPARE(bytes.left(12), QByteArray::fromHex("deeddf160c00000001001c00"));
            QCOMPARE(record.GetCrc(), tcDevInfo().GetCrc());
        } else {
            QCOMPARE(QString(record.GetMacText().c_str()), QString("00:1F:44:47:AB:CD"));
            QCOMPARE(QString(record.GetName().c_str()), QString("Studio 4"));
        }
        QCOMPARE(oldCrc, kind == 2 ? 0x11223344u : 0u);

        // The client listens on the port it broadcasts to, so its own message comes back; the wait
        // leaves time for it to be handled.
        QTest::qWait(200);
        QVERIFY(handler.events().isEmpty());
    }

    // Without a card holding the address, or with the port held by another program, the
    // transport stays closed and sends nothing; it never listens on every card instead.
    void openFailsClosed_data()
    {
        QTest::addColumn<uint32_t>("address");
        QTest::addColumn<bool>("portHeld");
        QTest::addColumn<QString>("logged");
        // Address 0 would mean every card if it reached bind, so it must be refused with a message
        // of its own. 99 and 98 are the Linux numbers for address not available and address in
        // use; the trailing space keeps a longer number from matching.
        QTest::newRow("no card address") << 0u << false << "No network card address";
        QTest::newRow("address of no card") << kTestNet << false << "error 99 ";
        QTest::newRow("port held exclusively") << kLoopback << true << "error 98 ";
    }

    void openFailsClosed()
    {
        QFETCH(uint32_t, address);
        QFETCH(bool, portHeld);
        QFETCH(QString, logged);
        tcUnit unit;
        tcMcastSocket holder;
        uint16_t port = unit.locatorPort;
        if (portHeld) {
            // The holder binds without address reuse, so the client cannot share the port,
            // whatever options it sets itself. It stays in scope to the end of the test, which
            // keeps the port taken.
            QVERIFY(holder.Open());
            QVERIFY(holder.Bind(0, 0));
            port = holder.LocalPort();
        }
        tcRecordingHandler handler;
        tcTlnxLocatorClient client("Tlnx Locator Client", true);
        client.SetHandler(&handler);
        // One attempt makes Open report the failure without retrying; it has to be set before
        // Open.
        client.SetBindAttempts(1);
        QCOMPARE(client.Open(address, port), -3);
        QVERIFY(!client.IsOpen());
        QCOMPARE(client.GetReplyPort(), uint16_t{0});
        QVERIFY(!client.SendPing());

        const QString log = m_log.Lines().join("|");
        QVERIFY2(log.contains("Tlnx Locator Client - ") && log.contains(logged), qPrintable(log));
        QVERIFY2(!log.contains("WARNING"), "fell back to every card");

        // Nothing listens: a unit's broadcast to the port reaches no handler.
        unit.send(kBroadcast, port, removed_datagram(1));
        QTest::qWait(200);
        QVERIFY(handler.events().isEmpty());
    }

    // Reports arriving on both sockets at once reach the handler one at a time.
    void handlerCallsOneAtATime()
    {
        tcUnit unit;
        tcRecordingHandler handler;
        handler.pauseMs = 5;
        tcOpenClient open(handler, unit.locatorPort);
        // At 5 ms a call, the 20 calls take at least 100 ms in turn, so both sockets have reports
        // waiting at the same time. The order between the sockets is not fixed, so the test checks
        // the count and the peak, not the list.
        constexpr int kEach = 10;
        for (int i = 0; i < kEach; ++i) {
            unit.send(kBroadcast, unit.locatorPort, removed_datagram(100 + i));
            unit.send(kLoopback, open.client.GetReplyPort(), removed_datagram(200 + i));
        }
        QTRY_COMPARE(handler.events().size(), 2 * kEach);
        QCOMPARE(handler.mostAtOnce(), 1);
    }

    // The transport can go while units keep reporting; the handler hears nothing afterwards.
    void destroyedWhileReceiving()
    {
        tcUnit unit;
        tcRecordingHandler handler;
        std::atomic<bool> flooding{true};
        // Held by pointer so it can be destroyed in mid-test, while the handler, declared earlier,
        // lives on to record a late call.
        auto client = std::make_unique<tcOpenClient>(handler, unit.locatorPort);
        const uint16_t replyPort = client->client.GetReplyPort();
        const QByteArray report = dev_info_datagram(named_record("Busy"), 0);
        std::thread flood([&] {
            while (flooding) {
                // Calls SendTo directly and drops the results: the reply port closes while this
                // thread is still sending, and a failed send must not fail the test.
                const size_t size = static_cast<size_t>(report.size());
                static_cast<void>(
                    unit.sender.SendTo(kBroadcast, unit.locatorPort, report.constData(), size));
                static_cast<void>(
                    unit.sender.SendTo(kLoopback, replyPort, report.constData(), size));
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
        QTRY_VERIFY(handler.events().size() > 10);
        QElapsedTimer timer;
        timer.start();
        client.reset();
        QVERIFY2(timer.elapsed() < 1000, "the receive threads were not woken");
        // Counted only after the destructor has returned, while the flood goes on for another 100
        // ms, so one late call would make the final count differ.
        const int heard = handler.events().size();
        QTest::qWait(100);
        flooding = false;
        // The thread uses the unit and the report by reference, so it must end before they go out
        // of scope.
        flood.join();
        QCOMPARE(handler.events().size(), heard);
    }
};

QTEST_GUILESS_MAIN(tst_tcTlnxLocatorClient)
#include "tst_tcTlnxLocatorClient.moc"

// Runs in the private test network (scripts/in-test-network): `lo` carries multicast there.
#include "common/platform/McastSocket.h"

#include <QtTest>

#include <net/if.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// Addresses are plain numbers with the first octet highest, so 0x7F000001 is 127.0.0.1.
constexpr uint32_t kLoopback = 0x7F000001;
constexpr uint32_t kGroupA = 0xEE262626; // 238.38.38.38
constexpr uint32_t kGroupB = 0xEE262627;
constexpr uint32_t kTestNet = 0xC0000237; // 192.0.2.55, held by no card

// A receiver bound to `bindAddress` on a port of the system's choosing, joined to `group` on lo.
struct tcReceiver
{
    tcMcastSocket socket;
    uint16_t port = 0;

    tcReceiver(uint32_t bindAddress, uint32_t group, uint16_t wantedPort = 0)
    {
        QVERIFY(socket.Open());
        // Reuse has to be set before Bind. receivesOnlyItsOwnGroup() puts a second receiver on the
        // port of the first, and beside a wildcard socket that bind would otherwise fail with
        // EADDRINUSE.
        QVERIFY(socket.SetReuseAddress(true));
        QVERIFY(socket.Bind(bindAddress, wantedPort));
        // With a wanted port of 0 the system chooses one, so the number to send to is known only
        // after Bind.
        port = socket.LocalPort();
        QVERIFY(port != 0);
        QVERIFY(socket.JoinGroup(group, kLoopback));
    }

    // The next datagram, waiting up to `timeoutMs`; NoData when none came.
    tcMcastSocket::tcReceived next(std::vector<uint8_t>& buffer, int timeoutMs = 2000)
    {
        // A timeout and a wake both end here with a default result, which the tests expect to read
        // as NoData.
        if (socket.WaitReadable(timeoutMs) != tcMcastSocket::teWait::Readable)
            return {};
        return socket.Receive(buffer.data(), buffer.size());
    }
};

struct tcSender
{
    tcMcastSocket socket;

    tcSender()
    {
        QVERIFY(socket.Open());
        // Datagrams must leave through lo, where the receivers joined their groups, and looping
        // lets sockets on the sending host hear them.
        QVERIFY(socket.SetMulticastInterface(kLoopback));
        QVERIFY(socket.SetMulticastLoop(true));
    }

    void send(uint32_t address, uint16_t port, const std::vector<uint8_t>& bytes)
    {
        // A datagram is sent whole or not at all, so the count returned must equal the size, which
        // is 0 for an empty one.
        QCOMPARE(socket.SendTo(address, port, bytes.data(), bytes.size()),
                 static_cast<ssize_t>(bytes.size()));
    }
};

std::vector<uint8_t> pattern(size_t size)
{
    std::vector<uint8_t> bytes(size);
    // Neighbouring bytes differ: the run starts 3, 10, 17 and wraps from 255 at index 36 to 6 at
    // index 37, so shifted contents show up. A shorter pattern is the beginning of a longer one,
    // which is why tests that tell datagrams apart do so by length.
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    return bytes;
}

} // namespace

class tst_McastSocket : public QObject
{
    Q_OBJECT

private slots:
    void interfaceIndex()
    {
        QCOMPARE(InterfaceIndexForAddress(kLoopback), if_nametoindex("lo"));
        // Index 0 belongs to no card, so it can mean "not found", both for the wildcard address
        // and for an address that no card holds.
        QCOMPARE(InterfaceIndexForAddress(0), 0u);
        QCOMPARE(InterfaceIndexForAddress(kTestNet), 0u);
    }

    void joinFailsOnAbsentCard()
    {
        tcMcastSocket socket;
        QVERIFY(socket.Open());
        QVERIFY(!socket.JoinGroup(kGroupA, kTestNet));
        // The error tells an absent card from other reasons for a failed join.
        QCOMPARE(socket.LastError(), ENODEV);
        QVERIFY(!socket.SetMulticastInterface(kTestNet));
    }

    // Sizes up to the buffer arrive whole; larger ones are reported with their real length and do
    // not spoil the datagram behind them.
    void receiveChecksLength_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("empty") << 0;
        QTest::newRow("one byte") << 1;
        QTest::newRow("buffer less one") << 1999;
        // The receive buffer holds 2000 bytes, so this is the largest size that still counts as a
        // whole datagram, and the next row is the smallest that does not.
        QTest::newRow("exactly the buffer") << 2000;
        QTest::newRow("one byte over") << 2001;
        QTest::newRow("large") << 60000;
    }

    void receiveChecksLength()
    {
        QFETCH(int, size);
        tcReceiver receiver(kGroupA, kGroupA);
        tcSender sender;
        const std::vector<uint8_t> sent = pattern(static_cast<size_t>(size));
        sender.send(kGroupA, receiver.port, sent);
        // A short datagram follows at once. If part of an oversized one stayed behind, the second
        // receive would return that instead of these 5 bytes.
        sender.send(kGroupA, receiver.port, pattern(5));

        std::vector<uint8_t> buffer(2000);
        const tcMcastSocket::tcReceived first = receiver.next(buffer);
        // The real length is expected even when it exceeds the buffer: for the 2001 row this is
        // 2001, although only 2000 bytes fit.
        QCOMPARE(first.length, sent.size());
        QCOMPARE(first.sender, kLoopback);
        // The sender never binds. The system gives it a port at its first send, so LocalPort() has
        // to be asked after sending.
        QCOMPARE(first.senderPort, sender.socket.LocalPort());
        if (size > 2000) {
            QCOMPARE(first.status, tcMcastSocket::teReceive::Oversized);
        } else {
            QCOMPARE(first.status, tcMcastSocket::teReceive::Datagram);
            QVERIFY(std::equal(sent.begin(), sent.end(), buffer.begin()));
        }
        const tcMcastSocket::tcReceived second = receiver.next(buffer);
        QCOMPARE(second.status, tcMcastSocket::teReceive::Datagram);
        QCOMPARE(second.length, size_t{5});
        QCOMPARE(std::vector<uint8_t>(buffer.begin(), buffer.begin() + 5), pattern(5));
    }

    // A receiver hears only the group it joined itself, even bound to the wildcard address while
    // another socket on the same port joined another group; bound to its group, it also hears
    // no unicast sent to the port.
    void receivesOnlyItsOwnGroup_data()
    {
        QTest::addColumn<uint32_t>("bindAddress");
        QTest::addColumn<bool>("hearsUnicast");
        QTest::newRow("wildcard") << 0u << true;
        QTest::newRow("group") << kGroupA << false;
    }

    void receivesOnlyItsOwnGroup()
    {
        QFETCH(uint32_t, bindAddress);
        QFETCH(bool, hearsUnicast);
        tcReceiver receiver(bindAddress, kGroupA);
        // The second socket joins group B on the same port. By default Linux passes a group joined
        // by any socket on the host to wildcard sockets too, so the "wildcard" row fails unless
        // the receiver limits itself to its own joins.
        tcReceiver other(kGroupB, kGroupB, receiver.port);
        tcSender sender;
        // The lengths serve as labels: 3 for the other group, 4 for unicast, 5 for the receiver's
        // own group. The wildcard receiver must see 4, 5 and then nothing, the one bound to its
        // group 5 and then nothing.
        sender.send(kGroupB, receiver.port, pattern(3));
        sender.send(kLoopback, receiver.port, pattern(4));
        sender.send(kGroupA, receiver.port, pattern(5));

        std::vector<uint8_t> buffer(2000);
        if (hearsUnicast)
            QCOMPARE(receiver.next(buffer).length, size_t{4});
        QCOMPARE(receiver.next(buffer).length, size_t{5});
        // Silence can only be shown by waiting, so this wait is kept short. It also proves that
        // the 3 byte datagram did not arrive late.
        QCOMPARE(receiver.next(buffer, 100).status, tcMcastSocket::teReceive::NoData);
        QCOMPARE(other.next(buffer).length, size_t{3});
    }

    void leaveStopsReception()
    {
        tcReceiver receiver(kGroupA, kGroupA);
        // The group and the card address are the same pair the constructor joined with.
        QVERIFY(receiver.socket.LeaveGroup(kGroupA, kLoopback));
        tcSender sender;
        sender.send(kGroupA, receiver.port, pattern(5));
        std::vector<uint8_t> buffer(2000);
        QCOMPARE(receiver.next(buffer, 200).status, tcMcastSocket::teReceive::NoData);
    }

    void receiveWithNothingWaiting()
    {
        tcReceiver receiver(kGroupA, kGroupA);
        std::vector<uint8_t> buffer(2000);
        // Receive is called without a wait before it, so it has to return at once rather than
        // block on an empty socket.
        QCOMPARE(receiver.socket.Receive(buffer.data(), buffer.size()).status,
                 tcMcastSocket::teReceive::NoData);
        QCOMPARE(receiver.socket.WaitReadable(50), tcMcastSocket::teWait::Timeout);
    }

    // A wake from another thread ends a long wait at once; one given while nobody waits ends the
    // next wait, and only that one.
    void wakeEndsWait()
    {
        tcReceiver receiver(kGroupA, kGroupA);
        // The clock starts before the waker thread does, so the 5 second limit covers its 50 ms
        // sleep and still lies well below the 10 second wait.
        const auto started = std::chrono::steady_clock::now();
        std::thread waker([&receiver] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            receiver.socket.Wake();
        });
        QCOMPARE(receiver.socket.WaitReadable(10000), tcMcastSocket::teWait::Woken);
        waker.join();
        QVERIFY(std::chrono::steady_clock::now() - started < std::chrono::seconds(5));

        receiver.socket.Wake();
        QCOMPARE(receiver.socket.WaitReadable(10000), tcMcastSocket::teWait::Woken);
        // The previous wait used up the wake, so this one has to run out.
        QCOMPARE(receiver.socket.WaitReadable(50), tcMcastSocket::teWait::Timeout);
    }

    void closedSocketFails()
    {
        tcMcastSocket socket;
        QVERIFY(!socket.IsOpen());
        QCOMPARE(socket.LocalPort(), uint16_t{0});
        const uint8_t byte = 1;
        // A socket that was never opened fails like a closed descriptor: the result is -1 and the
        // error is EBADF, not a crash or a silent success.
        QCOMPARE(socket.SendTo(kLoopback, 9, &byte, 1), ssize_t{-1});
        QCOMPARE(socket.LastError(), EBADF);
        QVERIFY(socket.Open());
        QVERIFY(socket.IsOpen());
        socket.Close();
        QVERIFY(!socket.IsOpen());
        QCOMPARE(socket.Descriptor(), -1);
    }
};

QTEST_GUILESS_MAIN(tst_McastSocket)
#include "tst_McastSocket.moc"

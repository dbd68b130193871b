// Runs in the private test network (scripts/in-test-network).
#include "common/platform/DatagramReceiver.h"

#include <QtTest>

#include <cerrno>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr uint32_t kLoopback = 0x7F000001;
constexpr size_t kCapacity = 2000;
constexpr int kLongWaitMs = 10000;

using tcClock = std::chrono::steady_clock;

// Binds the receiver's socket on loopback at a port of the system's choosing.
uint16_t OpenBound(tcDatagramReceiver& receiver)
{
    tcMcastSocket* socket = receiver.Open();
    if (socket == nullptr || !socket->Bind(kLoopback, 0))
        return 0;
    return socket->LocalPort();
}

struct tcSender
{
    tcMcastSocket socket;

    tcSender() { QVERIFY(socket.Open()); }

    void send(uint16_t port, size_t size, uint8_t fill)
    {
        const std::vector<uint8_t> bytes(size, fill);
        QCOMPARE(socket.SendTo(kLoopback, port, bytes.data(), bytes.size()),
                 static_cast<ssize_t>(size));
    }
};

} // namespace

class tst_DatagramReceiver : public QObject
{
    Q_OBJECT

private slots:
    // An oversized datagram is taken and dropped whole, and the one after it comes through.
    void takesOneByItsRealLength_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("status");
        QTest::newRow("empty") << 0 << int(tcDatagramReceiver::teStep::Nothing);
        QTest::newRow("one byte") << 1 << int(tcDatagramReceiver::teStep::Datagram);
        QTest::newRow("the buffer") << 2000 << int(tcDatagramReceiver::teStep::Datagram);
        QTest::newRow("one byte over") << 2001 << int(tcDatagramReceiver::teStep::Oversized);
    }

    void takesOneByItsRealLength()
    {
        QFETCH(int, size);
        QFETCH(int, status);
        std::mutex mutex;
        std::unique_lock<std::mutex> lock(mutex);
        tcDatagramReceiver receiver(kCapacity);
        const uint16_t port = OpenBound(receiver);
        QVERIFY(port != 0);
        tcSender sender;
        sender.send(port, static_cast<size_t>(size), 0xA5);
        sender.send(port, 3, 0x5A);

        const tcDatagramReceiver::tcStep first = receiver.Next(lock, kLongWaitMs);
        QCOMPARE(int(first.status), status);
        QCOMPARE(first.length, static_cast<size_t>(size));
        QCOMPARE(first.sender, kLoopback);
        QCOMPARE(first.error, first.status == tcDatagramReceiver::teStep::Oversized ? EMSGSIZE : 0);
        const tcDatagramReceiver::tcStep second = receiver.Next(lock, kLongWaitMs);
        QCOMPARE(int(second.status), int(tcDatagramReceiver::teStep::Datagram));
        QCOMPARE(second.length, size_t{3});
        QCOMPARE(std::vector<uint8_t>(receiver.Data(), receiver.Data() + 3),
                 std::vector<uint8_t>(3, 0x5A));
    }

    // A stop wakes the receive thread whether its wait has begun or not: a wake given before
    // the wait ends that wait at once.
    void wakeEndsTheWaitPromptly()
    {
        std::mutex mutex;
        std::unique_lock<std::mutex> lock(mutex);
        tcDatagramReceiver receiver(kCapacity);
        QVERIFY(OpenBound(receiver) != 0);

        const tcClock::time_point started = tcClock::now();
        receiver.Wake();
        QCOMPARE(int(receiver.Next(lock, kLongWaitMs).status),
                 int(tcDatagramReceiver::teStep::Idle));
        lock.unlock();
        std::thread waker([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            std::lock_guard<std::mutex> guard(mutex);
            receiver.Wake();
        });
        lock.lock();
        QCOMPARE(int(receiver.Next(lock, kLongWaitMs).status),
                 int(tcDatagramReceiver::teStep::Idle));
        lock.unlock();
        waker.join();
        QVERIFY(tcClock::now() - started < std::chrono::seconds(5));
    }

    // A socket opened anew while the receive thread waits on the old one ends that wait; the old
    // one is closed only then, and what reaches the new socket is taken by the next step.
    void reopenDuringTheWaitHandsOver()
    {
        std::mutex mutex;
        std::unique_lock<std::mutex> lock(mutex);
        tcDatagramReceiver receiver(kCapacity);
        QCOMPARE(int(receiver.Next(lock, kLongWaitMs).status),
                 int(tcDatagramReceiver::teStep::Closed));
        QVERIFY(OpenBound(receiver) != 0);

        uint16_t newPort = 0;
        lock.unlock();
        std::thread reopener([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            std::lock_guard<std::mutex> guard(mutex);
            newPort = OpenBound(receiver);
        });
        lock.lock();
        const tcClock::time_point started = tcClock::now();
        QCOMPARE(int(receiver.Next(lock, kLongWaitMs).status),
                 int(tcDatagramReceiver::teStep::Closed));
        QVERIFY(tcClock::now() - started < std::chrono::seconds(5));
        lock.unlock();
        reopener.join();
        lock.lock();
        QVERIFY(newPort != 0);

        tcSender sender;
        sender.send(newPort, 4, 0x11);
        const tcDatagramReceiver::tcStep step = receiver.Next(lock, kLongWaitMs);
        QCOMPARE(int(step.status), int(tcDatagramReceiver::teStep::Datagram));
        QCOMPARE(step.length, size_t{4});
        receiver.Close();
        QCOMPARE(receiver.Socket(), nullptr);
    }
};

QTEST_GUILESS_MAIN(tst_DatagramReceiver)
#include "tst_DatagramReceiver.moc"

/*
 * Tests the uptime clock, thread naming and thread ids. Uptime is checked once against a real
 * sleep and once as pure arithmetic on table rows of ticks and base, because a 32-bit count of
 * milliseconds wraps only after about 49.7 days. Names and ids are compared with what the system
 * reports through pthread_getname_np and getpid.
 */
#include "common/os/OsTime.h"

#include <QtTest>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <thread>

class tst_OsTime : public QObject
{
    Q_OBJECT

private slots:
    void uptimeStartsAtZeroAndFollowsSleep();
    void uptimeArithmetic_data();
    void uptimeArithmetic();
    void threadName_data();
    void threadName();
    void threadIdIsPerThread();
};

// The only test that reads the clock, so its first reading is the process's first call.
void tst_OsTime::uptimeStartsAtZeroAndFollowsSleep()
{
    QCOMPARE(os_uptime_ms(), 0u);
    os_sleep(50);
    const uint32_t later = os_uptime_ms();
    QVERIFY2(later >= 50 && later < 2000, qPrintable(QString::number(later)));
}

void tst_OsTime::uptimeArithmetic_data()
{
    QTest::addColumn<quint64>("ticks");
    QTest::addColumn<quint64>("base");
    QTest::addColumn<uint>("uptime");

    const quint64 wrap = quint64(1) << 32;
    QTest::newRow("at the base") << quint64(1000) << quint64(1000) << 0u;
    QTest::newRow("after the base") << quint64(1000 + 1234) << quint64(1000) << 1234u;
    QTest::newRow("last before wrap") << 1000 + wrap - 1 << quint64(1000) << 0xFFFFFFFFu;
    QTest::newRow("wraps to 0") << 1000 + wrap << quint64(1000) << 0u;
    QTest::newRow("after the wrap") << 1000 + wrap + 5 << quint64(1000) << 5u;
    // The ticks pass 2^32 but the difference does not: 0x100000010 - 0xFFFFFFF0 = 0x20.
    QTest::newRow("clock passing 2^32") << wrap + 0x10 << quint64(0xFFFFFFF0) << 0x20u;
    // Plain unsigned subtraction would give 0xFFFFFFFF in 32 bits; an older reading has to count
    // as 0.
    QTest::newRow("reading older than base") << quint64(999) << quint64(1000) << 0u;
}

void tst_OsTime::uptimeArithmetic()
{
    QFETCH(quint64, ticks);
    QFETCH(quint64, base);
    QFETCH(uint, uptime);
    QCOMPARE(os_uptime_ms_from(ticks, base), uptime);
}

void tst_OsTime::threadName_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("kept");

    QTest::newRow("short") << QByteArray("SERVICE") << QByteArray("SERVICE");
    QTest::newRow("15 characters")
        << QByteArray("ABCDEFGHIJKLMNO") << QByteArray("ABCDEFGHIJKLMNO");
    // Linux keeps 16 bytes for a thread name, terminator included, so 15 characters remain.
    QTest::newRow("16 characters cut")
        << QByteArray("ABCDEFGHIJKLMNOP") << QByteArray("ABCDEFGHIJKLMNO");
    QTest::newRow("long cut") << QByteArray("LoggingRxWithAVeryLongName")
                              << QByteArray("LoggingRxWithAV");
    QTest::newRow("empty") << QByteArray("") << QByteArray("");
    QTest::newRow("null") << QByteArray() << QByteArray("");
}

void tst_OsTime::threadName()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, kept);

    std::atomic<bool> release{false};
    std::thread thread([&release] {
        while (!release.load())
            os_sleep(1);
    });
    // constData() of a null QByteArray still points to an empty string, so the null row passes
    // nullptr explicitly.
    set_thread_name(thread.native_handle(), name.isNull() ? nullptr : name.constData());
    char read[32] = {};
    const int result = pthread_getname_np(thread.native_handle(), read, sizeof read);
    // The thread has to live until its name is read. It is joined before the comparisons because a
    // failing QCOMPARE returns at once, and destroying a joinable std::thread terminates the
    // process.
    release.store(true);
    thread.join();
    QCOMPARE(result, 0);
    QCOMPARE(QByteArray(read), kept);
}

void tst_OsTime::threadIdIsPerThread()
{
    const uint32_t mainId = os_thread_id();
    QCOMPARE(mainId, uint32_t(getpid()));
    uint32_t otherId = 0;
    std::thread([&otherId] { otherId = os_thread_id(); }).join();
    QVERIFY(otherId != 0);
    QVERIFY(otherId != mainId);

    // A forked child is a new process, its thread's id its own process id.
    const pid_t child = fork();
    // The parent has already asked for its id, so a value carried over by the fork would give exit
    // code 1. _exit skips the exit handlers and stdio flushing inherited from the parent.
    if (child == 0)
        _exit(os_thread_id() == uint32_t(getpid()) ? 0 : 1);
    QVERIFY(child > 0);
    int status = -1;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    QCOMPARE(os_thread_id(), mainId);
}

QTEST_GUILESS_MAIN(tst_OsTime)
#include "tst_OsTime.moc"

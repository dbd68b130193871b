#include "common/os/tcThread.h"

#include "common/os/OsTime.h"
#include "common/os/tcFunctionThread.h"

#include <QtTest>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>

namespace {

// Loops until asked to stop; on entering `run` it records what it finds of itself, so a test can
// see what start had done by then. `runs` is written last and publishes the rest.
class tcProbeThread : public tcThread
{
public:
    using tcThread::tcThread;

    std::atomic<int> runs{0};
    uint32_t seenId = 0;
    QByteArray seenName;
    int seenNice = 0;
    size_t seenStackSize = 0;

protected:
    void run() override
    {
        seenId = os_thread_id();
        char name[32] = {};
        pthread_getname_np(pthread_self(), name, sizeof name);
        seenName = name;
        seenNice = getpriority(PRIO_PROCESS, seenId);
        pthread_attr_t attr;
        pthread_getattr_np(pthread_self(), &attr);
        pthread_attr_getstacksize(&attr, &seenStackSize);
        pthread_attr_destroy(&attr);
        ++runs;
        while (!stop_requested())
            os_sleep(1);
    }
};

// Ignores the stop flag until released from outside. It keeps its flags in a shared block that
// `run` copies on entry, as it goes on running after its object is destroyed.
struct tcStuckFlags
{
    std::atomic<bool> entered{false};
    std::atomic<bool> release{false};
    std::atomic<bool> done{false};
};

class tcStuckThread : public tcThread
{
public:
    explicit tcStuckThread(std::shared_ptr<tcStuckFlags> flags)
        : tcThread("STUCK", Normal, 0), m_flags(std::move(flags))
    {}

protected:
    void run() override
    {
        const auto flags = m_flags;
        flags->entered.store(true);
        while (!flags->release.load())
            os_sleep(1);
        flags->done.store(true);
    }

private:
    std::shared_ptr<tcStuckFlags> m_flags;
};

// Threads of this process as the kernel lists them; a thread is gone from it once it has ended.
int task_count()
{
    return QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
}

// Collects what is written to stderr (file descriptor 2) from construction until take().
class tcStderrCapture
{
public:
    tcStderrCapture() : m_file(std::tmpfile())
    {
        std::fflush(stderr);
        m_saved = dup(STDERR_FILENO);
        dup2(fileno(m_file), STDERR_FILENO);
    }
    ~tcStderrCapture() { take(); }
    tcStderrCapture(const tcStderrCapture&) = delete;
    tcStderrCapture& operator=(const tcStderrCapture&) = delete;

    QByteArray take()
    {
        if (m_file == nullptr)
            return QByteArray();
        std::fflush(stderr);
        dup2(m_saved, STDERR_FILENO);
        close(m_saved);
        std::rewind(m_file);
        QByteArray text;
        char buffer[256];
        size_t read = 0;
        while ((read = std::fread(buffer, 1, sizeof buffer, m_file)) > 0)
            text.append(buffer, int(read));
        std::fclose(m_file);
        m_file = nullptr;
        return text;
    }

private:
    FILE* m_file;
    int m_saved = -1;
};

// Writes to every page of half a mebibyte of the calling thread's stack, from the top down, as a
// deep call chain into library code would.
__attribute__((noinline)) void use_much_stack()
{
    volatile char block[512 * 1024];
    for (size_t end = sizeof block; end > 0; end -= 4096)
        block[end - 1] = 1;
}

size_t default_stack_size()
{
    pthread_attr_t attr;
    pthread_getattr_default_np(&attr);
    size_t size = 0;
    pthread_attr_getstacksize(&attr, &size);
    pthread_attr_destroy(&attr);
    return size;
}

} // namespace

class tst_tcThread : public QObject
{
    Q_OBJECT

private slots:
    void statesByPhase();
    void startWhileRunningCreatesNothing();
    void restartAfterFinish();
    void namedBeforeRun_data();
    void namedBeforeRun();
    void priorityBecomesNice_data();
    void priorityBecomesNice();
    void stackSize_data();
    void stackSize();
    void smallStackHoldsDeepCalls();
    void failedStart();
    void listingTexts();
    void registersWithItsMutex();
    void waitsForTheEnd();
    void destructorStopsRunningThread();
    void destructorDetachesStuckThread();
};

void tst_tcThread::statesByPhase()
{
    tcProbeThread thread("probe", tcThread::Normal, 0);
    QVERIFY(!thread.is_running());
    QVERIFY(thread.is_finished());
    QCOMPARE(thread.get_thread_id(), 0u);
    QCOMPARE(thread.get_id(), std::string("0"));

    QCOMPARE(thread.start(), 0);
    QVERIFY(thread.is_running());
    QVERIFY(!thread.is_finished());
    QTRY_COMPARE_WITH_TIMEOUT(thread.runs.load(), 1, 2000);
    QCOMPARE(thread.get_thread_id(), thread.seenId);
    QCOMPARE(thread.get_id(), std::to_string(thread.seenId));

    thread.stop();
    QTRY_VERIFY_WITH_TIMEOUT(thread.is_finished(), 2000);
    QVERIFY(!thread.is_running());
    QCOMPARE(thread.get_thread_id(), thread.seenId); // the last id stays for listings
}

void tst_tcThread::startWhileRunningCreatesNothing()
{
    tcProbeThread thread("probe", tcThread::Normal, 0);
    QCOMPARE(thread.start(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(thread.runs.load(), 1, 2000);
    const uint32_t id = thread.get_thread_id();
    const int tasks = task_count();

    QCOMPARE(thread.start(), 0);
    os_sleep(20);
    QCOMPARE(thread.runs.load(), 1);
    QCOMPARE(thread.get_thread_id(), id);
    QCOMPARE(task_count(), tasks);
    thread.stop();
    QTRY_VERIFY_WITH_TIMEOUT(thread.is_finished(), 2000);
}

void tst_tcThread::restartAfterFinish()
{
    tcProbeThread thread("probe", tcThread::Normal, 0);
    QCOMPARE(thread.start(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(thread.runs.load(), 1, 2000);
    thread.stop();
    QTRY_VERIFY_WITH_TIMEOUT(thread.is_finished(), 2000);

    QCOMPARE(thread.start(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(thread.runs.load(), 2, 2000);
    os_sleep(20);
    QVERIFY2(thread.is_running(), "start must clear the earlier stop request");
    thread.stop();
    QTRY_VERIFY_WITH_TIMEOUT(thread.is_finished(), 2000);
}

void tst_tcThread::namedBeforeRun_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("threadName");

    QTest::newRow("short") << QByteArray("SERVICE") << QByteArray("SERVICE");
    QTest::newRow("long cut for the kernel")
        << QByteArray("LoggingRxSystem42") << QByteArray("LoggingRxSystem");
    QTest::newRow("null") << QByteArray() << QByteArray();
}

void tst_tcThread::namedBeforeRun()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, threadName);

    tcProbeThread thread(name.isNull() ? nullptr : name.constData(), tcThread::Normal, 0);
    QCOMPARE(thread.get_name(), name.toStdString()); // the listing keeps the whole name
    QCOMPARE(thread.start(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(thread.runs.load(), 1, 2000);
    QCOMPARE(thread.seenName, threadName);
}

void tst_tcThread::priorityBecomesNice_data()
{
    QTest::addColumn<int>("priority");
    QTest::addColumn<int>("nice");

    QTest::newRow("idle") << -15 << 19;
    QTest::newRow("lowest") << int(tcThread::Lowest) << 10;
    QTest::newRow("below normal") << int(tcThread::BelowNormal) << 5;
    QTest::newRow("normal") << int(tcThread::Normal) << 0;
    QTest::newRow("above normal") << int(tcThread::AboveNormal) << -5;
    QTest::newRow("highest") << int(tcThread::Highest) << -10;
    QTest::newRow("time critical") << int(tcThread::TimeCritical) << -20;
}

// Raising needs privilege; without it the thread keeps the starter's nice value.
void tst_tcThread::priorityBecomesNice()
{
    QFETCH(int, priority);
    QFETCH(int, nice);

    const int starterNice = getpriority(PRIO_PROCESS, os_thread_id());
    tcProbeThread thread("prio", priority, 0);
    QCOMPARE(thread.start(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(thread.runs.load(), 1, 2000);
    QVERIFY2(thread.seenNice == nice || (thread.seenNice == starterNice && nice < starterNice),
             qPrintable(QString("nice %1").arg(thread.seenNice)));
    QCOMPARE(getpriority(PRIO_PROCESS, os_thread_id()), starterNice);
    QCOMPARE(thread.get_priority(), priority);
}

void tst_tcThread::stackSize_data()
{
    QTest::addColumn<quint64>("requested");
    QTest::addColumn<quint64>("expected");

    // The library code the threads call needs far more than the small sizes their owners give.
    const quint64 minimum = std::max<quint64>(default_stack_size(), 1u << 20);
    QTest::newRow("system default") << quint64(0) << minimum;
    QTest::newRow("below the system's minimum") << quint64(1) << minimum;
    QTest::newRow("32 KiB of the logger's threads") << quint64(0x8000) << minimum;
    QTest::newRow("256 KiB") << quint64(0x40000) << minimum;
    QTest::newRow("more than the minimum") << minimum + 0x100000 << minimum + 0x100000;
}

void tst_tcThread::stackSize()
{
#ifdef __SANITIZE_THREAD__
    QSKIP("ThreadSanitizer sets the stack sizes of the threads it watches");
#endif
    QFETCH(quint64, requested);
    QFETCH(quint64, expected);

    tcProbeThread thread("stack", tcThread::Normal, requested);
    QCOMPARE(thread.start(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(thread.runs.load(), 1, 2000);
    QCOMPARE(quint64(thread.seenStackSize), expected);
}

// The logger's threads ask for 32 KiB; the regular-expression matcher alone needs more.
void tst_tcThread::smallStackHoldsDeepCalls()
{
    std::atomic<bool> done{false};
    tcFunctionThread thread("deep", tcThread::Normal, 0x8000, [&done](const tcFunctionThread&) {
        use_much_stack();
        done.store(true);
    });
    QCOMPARE(thread.start(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(done.load(), 2000);
}

void tst_tcThread::failedStart()
{
    // No address space holds a stack of a petabyte, so creation fails.
    tcProbeThread thread("huge", tcThread::Normal, size_t(1) << 50);
    QCOMPARE(thread.start(), -1);
    QVERIFY(!thread.is_running());
    QVERIFY(thread.is_finished());
    QCOMPARE(thread.get_thread_id(), 0u);
    QCOMPARE(thread.runs.load(), 0);
}

void tst_tcThread::listingTexts()
{
    tcProbeThread thread("SERVICE", tcThread::AboveNormal, 0x8000);
    QCOMPARE(thread.get_name(), std::string("SERVICE"));
    QCOMPARE(thread.get_info(), std::string("active"));
    QCOMPARE(thread.get_priority(), 1);
}

void tst_tcThread::registersWithItsMutex()
{
    const int32_t threadsBuilt = tcOsObject::get_allocated(OsThread);
    const int32_t threads = tcOsObject::count_active(OsThread);
    const int32_t mutexes = tcOsObject::count_active(OsMutex);
    {
        tcProbeThread thread("probe", tcThread::Normal, 0);
        QCOMPARE(tcOsObject::count_active(OsThread), threads + 1);
        QCOMPARE(tcOsObject::count_active(OsMutex), mutexes + 1);
    }
    QCOMPARE(tcOsObject::count_active(OsThread), threads);
    QCOMPARE(tcOsObject::count_active(OsMutex), mutexes);
    QCOMPARE(tcOsObject::get_allocated(OsThread), threadsBuilt + 1);
    QVERIFY(tcOsObject::get_list_mutex() != nullptr);
}

// The owner's wait: the bounded one gives up on a thread still in `run` and reports it; both
// return once `run` has returned.
void tst_tcThread::waitsForTheEnd()
{
    const auto flags = std::make_shared<tcStuckFlags>();
    tcStuckThread thread(flags);
    QVERIFY(thread.wait_finished_for(0)); // never started
    QCOMPARE(thread.start(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(flags->entered.load(), 2000);
    thread.stop();
    QVERIFY(!thread.wait_finished_for(20));
    QVERIFY(!thread.is_finished());

    flags->release.store(true);
    thread.wait_finished();
    QVERIFY(thread.is_finished());
    QVERIFY(flags->done.load());
    QVERIFY(thread.wait_finished_for(0));
}

// The destructor asks a thread that is still running to stop and joins it: when it returns, the
// thread has ended.
void tst_tcThread::destructorStopsRunningThread()
{
    const int tasks = task_count();
    auto thread = std::make_unique<tcProbeThread>("probe", tcThread::Normal, 0);
    QCOMPARE(thread->start(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(thread->runs.load(), 1, 2000);
    QCOMPARE(task_count(), tasks + 1);

    QElapsedTimer timer;
    timer.start();
    thread.reset();
    QVERIFY(timer.elapsed() < tcThread::kStopWaitMs);
    QCOMPARE(task_count(), tasks);
}

void tst_tcThread::destructorDetachesStuckThread()
{
    const int tasks = task_count();
    const auto flags = std::make_shared<tcStuckFlags>();
    auto thread = std::make_unique<tcStuckThread>(flags);
    QCOMPARE(thread->start(), 0);
    const uint32_t id = thread->get_thread_id();
    // Only a thread already inside `run` can outlive its object.
    QTRY_VERIFY_WITH_TIMEOUT(flags->entered.load(), 2000);

    tcStderrCapture capture;
    QElapsedTimer timer;
    timer.start();
    thread.reset();
    const qint64 waited = timer.elapsed();
    const QByteArray report = capture.take();

    QVERIFY2(waited >= tcThread::kStopWaitMs && waited < tcThread::kStopWaitMs + 1000,
             qPrintable(QString::number(waited)));
    QVERIFY2(report.contains("\"STUCK\"") && report.contains(QByteArray::number(id)),
             report.constData());
    QCOMPARE(task_count(), tasks + 1);

    flags->release.store(true);
    QTRY_VERIFY_WITH_TIMEOUT(flags->done.load(), 2000);
    QTRY_COMPARE_WITH_TIMEOUT(task_count(), tasks, 2000);
}

QTEST_GUILESS_MAIN(tst_tcThread)
#include "tst_tcThread.moc"

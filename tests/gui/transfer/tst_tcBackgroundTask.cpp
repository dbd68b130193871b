// A piece of work on a thread of its own: it runs off the caller's thread, its end is heard on
// the owner's thread once, and a stopped run reports no end, not even to the next run. A stop
// raises the run's flag; a run that does not end in time is left to end on its own, blocking the
// next start until it did, and a task destroyed meanwhile returns at once.
#include "gui/transfer/tcBackgroundTask.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/tcStepHold.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <atomic>

class tst_tcBackgroundTask : public QObject
{
    Q_OBJECT

private slots:
    void runsOffTheCallersThread();
    void stoppedRunReportsNoEnd();
    void stuckRunIsLeftToEndOnItsOwn();
    void destroyedWhileARunIsStuck();
};

void tst_tcBackgroundTask::runsOffTheCallersThread()
{
    tcBackgroundTask task;
    QSignalSpy done(&task, &tcBackgroundTask::sig_done);
    QThread* ranOn = nullptr;
    QThread* heardOn = nullptr;
    connect(&task, &tcBackgroundTask::sig_done, this,
            [&heardOn] { heardOn = QThread::currentThread(); });
    QSemaphore release;
    QVERIFY(task.Start([&ranOn, &release](const std::atomic<bool>&) {
        release.acquire();
        ranOn = QThread::currentThread();
    }));
    // The call returned while the work still waits.
    QVERIFY(task.IsRunning());
    // A second start meanwhile is refused.
    QVERIFY(!task.Start([](const std::atomic<bool>&) {}));
    release.release();
    QVERIFY(WaitUntil([&done] { return !done.isEmpty(); }, 10000));
    QVERIFY(ranOn != nullptr && ranOn != QThread::currentThread());
    QCOMPARE(heardOn, QThread::currentThread());
    QVERIFY(!task.IsRunning());
    QTest::qWait(20);
    QCOMPARE(done.size(), 1);
}

// The work sees its stop flag raised and ends in time.
void tst_tcBackgroundTask::stoppedRunReportsNoEnd()
{
    tcBackgroundTask task;
    QSignalSpy done(&task, &tcBackgroundTask::sig_done);
    std::atomic<int> runs{0};
    QVERIFY(task.Start([&runs](const std::atomic<bool>& stopping) {
        ++runs;
        while (!stopping)
            QThread::yieldCurrentThread();
    }));
    QVERIFY(task.Stop());
    QCOMPARE(runs.load(), 1);
    QVERIFY(!task.IsRunning());
    // The first run's end may still be queued: only the second run's end is heard.
    QVERIFY(task.Start([&runs](const std::atomic<bool>&) { ++runs; }));
    QVERIFY(WaitUntil([&done] { return !done.isEmpty(); }, 10000));
    QTest::qWait(20);
    QCOMPARE(done.size(), 1);
    QCOMPARE(runs.load(), 2);
}

// A run that pays no heed to its flag is left to end on its own: the stop returns while it is
// held, no end is heard of it, and no run starts until it ended; its thread object goes with it.
void tst_tcBackgroundTask::stuckRunIsLeftToEndOnItsOwn()
{
    tcBackgroundTask task;
    QSignalSpy done(&task, &tcBackgroundTask::sig_done);
    tcStepHold hold;
    QVERIFY(task.Start([held = hold.Function()](const std::atomic<bool>&) { held(); }));
    QVERIFY(WaitUntil([&hold] { return hold.Held(); }, 10000));
    QVERIFY(!task.Stop());
    QVERIFY(!hold.Ended());
    QVERIFY(!task.IsRunning());
    QVERIFY(!task.Start([](const std::atomic<bool>&) {}));
    hold.Release();
    QVERIFY(WaitUntil([&hold] { return hold.Gone(); }, 10000));
    QCOMPARE(done.size(), 0);
    QVERIFY(task.Start([](const std::atomic<bool>&) {}));
    QVERIFY(WaitUntil([&done] { return !done.isEmpty(); }, 10000));
}

void tst_tcBackgroundTask::destroyedWhileARunIsStuck()
{
    tcStepHold hold;
    auto task = std::make_unique<tcBackgroundTask>();
    QVERIFY(task->Start([held = hold.Function()](const std::atomic<bool>&) { held(); }));
    QVERIFY(WaitUntil([&hold] { return hold.Held(); }, 10000));
    task.reset();
    QVERIFY(!hold.Ended());
    hold.Release();
    QVERIFY(WaitUntil([&hold] { return hold.Gone(); }, 10000));
}

QTEST_GUILESS_MAIN(tst_tcBackgroundTask)
#include "tst_tcBackgroundTask.moc"

// A piece of work on a thread of its own: it runs off the caller's thread, its end is heard on
// the owner's thread once, and a run waited for reports no end, not even to the next run.
#include "gui/transfer/tcBackgroundTask.h"
#include "tests/support/WaitUntil.h"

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
    void waitedRunReportsNoEnd();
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
    task.Start([&ranOn, &release] {
        release.acquire();
        ranOn = QThread::currentThread();
    });
    // The call returned while the work still waits.
    QVERIFY(task.IsRunning());
    // A second start meanwhile is ignored.
    task.Start([] {});
    release.release();
    QVERIFY(WaitUntil([&done] { return !done.isEmpty(); }, 10000));
    QVERIFY(ranOn != nullptr && ranOn != QThread::currentThread());
    QCOMPARE(heardOn, QThread::currentThread());
    QVERIFY(!task.IsRunning());
    QTest::qWait(20);
    QCOMPARE(done.size(), 1);
}

void tst_tcBackgroundTask::waitedRunReportsNoEnd()
{
    tcBackgroundTask task;
    QSignalSpy done(&task, &tcBackgroundTask::sig_done);
    std::atomic<int> runs{0};
    task.Start([&runs] { ++runs; });
    task.Wait();
    QCOMPARE(runs.load(), 1);
    QVERIFY(!task.IsRunning());
    // The first run's end may still be queued: only the second run's end is heard.
    task.Start([&runs] { ++runs; });
    QVERIFY(WaitUntil([&done] { return !done.isEmpty(); }, 10000));
    QTest::qWait(20);
    QCOMPARE(done.size(), 1);
    QCOMPARE(runs.load(), 2);
}

QTEST_GUILESS_MAIN(tst_tcBackgroundTask)
#include "tst_tcBackgroundTask.moc"

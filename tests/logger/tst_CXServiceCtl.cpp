#include "logger/CXServiceCtl.h"

#include "logger/tcK7LoggerService.h"
#include "tests/support/tcLogHookCapture.h"
#include "tests/support/tcScriptedService.h"

#include <QtTest>

#include <cerrno>
#include <memory>

// The control commands over a scripted service: what each asks of the service and its exit code.
class tst_CXServiceCtl : public QObject
{
    Q_OBJECT

private slots:
    void restartWaitsForTheStop_data();
    void restartWaitsForTheStop();
};

void tst_CXServiceCtl::restartWaitsForTheStop_data()
{
    QTest::addColumn<bool>("stopAccepted");
    QTest::addColumn<int>("runningPolls"); // IsRunning answers true this many times
    QTest::addColumn<int>("start");        // the start's result
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<int>("starts");
    QTest::addColumn<int>("waits");
    QTest::addColumn<QStringList>("errors");

    const int polls = CXServiceCtl::kStopPolls;
    const QStringList none;
    const QStringList notRestarted{"Error restarting service.\n"};
    QTest::newRow("not running") << false << 0 << 0 << 0 << 1 << 0 << none;
    // Without the right to stop it: the start is tried at once, on a service still running.
    QTest::newRow("stop refused") << false << 5 << EALREADY << EALREADY << 1 << 0 << notRestarted;
    QTest::newRow("stopped after three polls") << true << 3 << 0 << 0 << 1 << 3 << none;
    // The logger's own longest stop: its threads' whole stop time, then its main loop's next look.
    const int longestStop =
        static_cast<int>(tcK7LoggerOptions::kThreadStopMs + CXService::kStoppedPollMs) /
        CXServiceCtl::kStopPollMs;
    QTest::newRow("stopped after the logger's longest stop")
        << true << longestStop << 0 << 0 << 1 << longestStop << none;
    QTest::newRow("stopped at the last poll") << true << polls << 0 << 0 << 1 << polls << none;
    QTest::newRow("still running after the last poll")
        << true << polls + 1 << 0 << ETIMEDOUT << 0 << polls
        << QStringList{"The service did not stop in time.\n", notRestarted.first()};
    QTest::newRow("start refused") << true << 1 << EIO << EIO << 1 << 1 << notRestarted;
}

void tst_CXServiceCtl::restartWaitsForTheStop()
{
    QFETCH(bool, stopAccepted);
    QFETCH(int, runningPolls);
    QFETCH(int, start);
    QFETCH(int, exitCode);
    QFETCH(int, starts);
    QFETCH(int, waits);
    QFETCH(QStringList, errors);

    tcServiceScript script;
    script.stopAccepted = stopAccepted;
    script.runningPolls = runningPolls;
    script.start = start;
    CXServiceCtl ctl("Telvinet IP Logger", std::make_unique<tcScriptedService>(script),
                     script.Wait());
    tcLogHookCapture capture;
    QCOMPARE(RunServiceCommand("-restart", ctl, tcServiceDefinition()), exitCode);
    QCOMPARE(capture.Take(), errors);
    QCOMPARE(script.stops, 1);
    QCOMPARE(script.starts, starts);
    QCOMPARE(script.waits, waits);
    // Fifteen seconds at most.
    QCOMPARE(script.waitedMs, waits * CXServiceCtl::kStopPollMs);
}

QTEST_GUILESS_MAIN(tst_CXServiceCtl)
#include "tst_CXServiceCtl.moc"

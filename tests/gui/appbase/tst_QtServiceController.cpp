/*
 * Checks how the controller stops and starts a service, without touching a real one. Each test
 * fills in a script that says how the service will answer, builds a controller over it, makes the
 * call and then reads from the same script what was asked of the service and how long was waited.
 * What the controller tells in the debug output is caught by a capture that is set up before the
 * call.
 */
#include "gui/appbase/QtServiceController.h"

#include "tests/support/tcDebugCapture.h"
#include "tests/support/tcScriptedService.h"

#include <QtTest>

#include <cerrno>
#include <memory>

namespace {

// The service holds on to the script by reference and the tests read its counters afterwards, so
// the script has to outlive the controller; the tests declare it first for that reason. Waiting
// goes through the script too, so that it can be counted.
QtServiceController Controller(tcServiceScript& script)
{
    return QtServiceController(QStringLiteral("Telvinet IP Logger"),
                               std::make_unique<tcScriptedService>(script), script.Wait());
}

} // namespace

class tst_QtServiceController : public QObject
{
    Q_OBJECT

private slots:
    void stopWaitsForTheStoppedState_data();
    void stopWaitsForTheStoppedState();
    void refusedStopIsToldWithoutPolling();
    void serviceThatCannotBeOpened();
    void startIsTrueWhenAccepted_data();
    void startIsTrueWhenAccepted();
};

void tst_QtServiceController::stopWaitsForTheStoppedState_data()
{
    QTest::addColumn<int>("runningPolls");
    QTest::addColumn<bool>("stopped");
    QTest::addColumn<int>("waits");

    // A service that is already down is noticed before the first wait.
    QTest::newRow("down at once") << 0 << true << 0;
    QTest::newRow("down after three polls") << 3 << true << 3;
    // Ten waits are the limit: with 10 running answers the stop still succeeds, with 11 it gives
    // up after the same ten waits.
    QTest::newRow("down at the tenth poll") << 10 << true << 10;
    QTest::newRow("still up after ten polls") << 11 << false << 10;
}

void tst_QtServiceController::stopWaitsForTheStoppedState()
{
    QFETCH(int, runningPolls);
    QFETCH(bool, stopped);
    QFETCH(int, waits);

    tcServiceScript script;
    script.runningPolls = runningPolls;
    QtServiceController controller = Controller(script);
    QCOMPARE(controller.StopService(), stopped);
    QCOMPARE(script.stops, 1);
    QCOMPARE(script.waits, waits);
    // At most two seconds in all.
    QCOMPARE(script.waitedMs, waits * QtServiceController::kStopPollMs);
}

void tst_QtServiceController::refusedStopIsToldWithoutPolling()
{
    tcServiceScript script;
    script.stopAccepted = false;
    script.runningPolls = 5;
    QtServiceController controller = Controller(script);
    tcDebugCapture capture;
    QVERIFY(!controller.StopService());
    const QStringList lines = capture.Take();
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().startsWith("stopping"), qPrintable(lines.first()));
    // No wait and an untouched count of 5 show that a refused stop ends before the state is
    // polled.
    QCOMPARE(script.waits, 0);
    QCOMPARE(script.runningPolls, 5);
}

void tst_QtServiceController::serviceThatCannotBeOpened()
{
    tcServiceScript script;
    script.open = ENOENT;
    QtServiceController controller = Controller(script);
    tcDebugCapture capture;
    // The same missing service is passed over silently on a stop but told on a start. Stopping
    // comes first so that the empty capture belongs to the stop alone.
    QVERIFY(!controller.StopService());
    QCOMPARE(capture.Take(), QStringList());
    QVERIFY(!controller.StartService());
    const QStringList lines = capture.Take();
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().startsWith("open service"), qPrintable(lines.first()));
    QCOMPARE(script.stops, 0);
    QCOMPARE(script.starts, 0);
}

void tst_QtServiceController::startIsTrueWhenAccepted_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("started");

    QTest::newRow("accepted") << 0 << true;
    // True means that this very call started the service, so one that was running already gives
    // false.
    QTest::newRow("already running") << EALREADY << false;
    QTest::newRow("system tool failed") << EIO << false;
}

void tst_QtServiceController::startIsTrueWhenAccepted()
{
    QFETCH(int, result);
    QFETCH(bool, started);

    tcServiceScript script;
    script.start = result;
    QtServiceController controller = Controller(script);
    QCOMPARE(controller.StartService(), started);
    // The request reaches the service once in each row: a failure is neither tried again nor
    // foreseen.
    QCOMPARE(script.starts, 1);
}

QTEST_GUILESS_MAIN(tst_QtServiceController)
#include "tst_QtServiceController.moc"

#include "common/platform/tcStopSignals.h"

#include <QSignalSpy>
#include <QtTest>

#include <signal.h>

class tst_tcStopSignals : public QObject
{
    Q_OBJECT

private slots:
    // Both signals arrive as events in the order they came, and the process lives on; afterwards
    // they have their default action again, and a second object can take them.
    void stopsArriveAsEvents()
    {
        {
            tcStopSignals stops;
            QVERIFY(stops.IsValid());
            // One object at a time: the handler has one pipe.
            tcStopSignals second;
            QVERIFY(!second.IsValid());
            QSignalSpy spy(&stops, &tcStopSignals::sig_stop);
            QCOMPARE(raise(SIGTERM), 0);
            QCOMPARE(raise(SIGINT), 0);
            QTRY_COMPARE(spy.count(), 2);
            QCOMPARE(spy.at(0).at(0).toInt(), SIGTERM);
            QCOMPARE(spy.at(1).at(0).toInt(), SIGINT);
        }
        struct sigaction action = {};
        QCOMPARE(sigaction(SIGTERM, nullptr, &action), 0);
        QVERIFY(action.sa_handler == SIG_DFL);
        QCOMPARE(sigaction(SIGINT, nullptr, &action), 0);
        QVERIFY(action.sa_handler == SIG_DFL);

        tcStopSignals again;
        QVERIFY(again.IsValid());
        QSignalSpy spy(&again, &tcStopSignals::sig_stop);
        QCOMPARE(raise(SIGTERM), 0);
        QTRY_COMPARE(spy.count(), 1);
    }
};

QTEST_GUILESS_MAIN(tst_tcStopSignals)
#include "tst_tcStopSignals.moc"

#pragma once

#include <QElapsedTimer>
#include <QtTest>

// Runs the event loop until `done` holds or `waitMs` have passed; returns `done`.
template <class tDone>
bool WaitUntil(tDone&& done, int waitMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < waitMs)
        QTest::qWait(2);
    return done();
}

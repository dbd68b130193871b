#pragma once

#include "gui/comm/tcSquareManager.h"

#include <QCoreApplication>
#include <QElapsedTimer>

// The hub timings the benchmarks run with: a refused unit is tried again soon, and the links poll
// their requests often, so that start-ups measure the work and not the waits.
inline tcHubTimings BenchHubTimings()
{
    tcHubTimings timings;
    timings.pacerRetryMs = 50;
    timings.link.requestPollMs = 10;
    return timings;
}

// Runs the GUI thread's events until `done` holds; false when `waitMs` pass first.
template <class tDone>
bool RunUntil(tDone&& done, int waitMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > waitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

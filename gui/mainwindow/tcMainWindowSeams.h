#pragma once

#include "gui/mainwindow/tcK7TabSets.h"
#include "gui/meters/tcMeterMgr.h"
#include "gui/widgets/tcLocatorTrellOperation.h"

class tcK7LocatorClient;
class tcLogEntrySink;

// What the main window takes from outside; tests replace it.
struct tcMainWindowSeams
{
    // Where the log page's entries go; null: the log page itself.
    tcLogEntrySink* logEntries = nullptr;
    // How long the last delete announcement waits before its units are removed.
    int removeTrellsDelayMs = 2000;
    // The locator whose records list the detached units and that commands them; null: the
    // context's.
    tcK7LocatorClient* locator = nullptr;
    // How long a locator operation waits for the unit's answer.
    int locatorPingTimeoutMs = tcLocatorTrellOperation::kPingTimeoutMs;
    // How long after a PC driver on this PC was reported the operator is warned.
    int driverWarnDelayMs = 60000;
    // The background timer's period: the alarm count and the operators' texts.
    int bkgndTimerMs = 5000;
    // The meter timer's period: the current unit's meters to the Trell set's current page.
    int meterTickMs = tcMeterMgr::kTickMs;
    // Pages in place of the factory's own (see tcK7TabSets::build_tab_windows).
    tcK7TabSets::tfPageMaker makePage;
};

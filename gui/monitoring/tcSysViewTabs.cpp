#include "gui/monitoring/tcSysViewTabs.h"

// ---- pages of the units
#include "gui/monitoring/tcSysViewTrellStatus.h"
#include "gui/monitoring/tcSysViewTrells.h"

// ---- pages of the signals and streams
#include "gui/monitoring/tcSysViewSignals.h"
#include "gui/monitoring/tcSysViewStreams.h"

// ---- pages of the latency resources and devices
#include "gui/monitoring/tcSysViewDevices.h"
#include "gui/monitoring/tcSysViewSigTrans.h"

const std::array<tcSysViewTab, 8>& SysViewTabs()
{
    // One line per tab, in tab order.
    static const std::array<tcSysViewTab, 8> tabs = {{
        // ---- units
        {QStringLiteral("Trells"),
         [](const tcPageContext& c) -> tcSysViewPage* { return new tcSysViewTrells(c); }},
        {QStringLiteral("Trell Status"),
         [](const tcPageContext& c) -> tcSysViewPage* { return new tcSysViewTrellStatus(c); }},

        // ---- signals and streams
        {QStringLiteral("Sources"),
         [](const tcPageContext& c) -> tcSysViewPage* { return new tcSysViewSignals(1, c); }},
        {QStringLiteral("Destinations"),
         [](const tcPageContext& c) -> tcSysViewPage* { return new tcSysViewSignals(0, c); }},
        {QStringLiteral("Source Streams"),
         [](const tcPageContext& c) -> tcSysViewPage* { return new tcSysViewStreams(1, c); }},
        {QStringLiteral("Destination Streams"),
         [](const tcPageContext& c) -> tcSysViewPage* { return new tcSysViewStreams(0, c); }},

        // ---- latency resources and devices
        {QStringLiteral("Latency Resources"),
         [](const tcPageContext& c) -> tcSysViewPage* { return new tcSysViewSigTrans(c); }},
        {QStringLiteral("Devices"),
         [](const tcPageContext& c) -> tcSysViewPage* { return new tcSysViewDevices(c); }},

        // ---- end of the tabs
    }};
    return tabs;
}

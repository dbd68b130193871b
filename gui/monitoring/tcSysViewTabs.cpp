#include "gui/monitoring/tcSysViewTabs.h"

// ---- pages of the units
#include "gui/monitoring/tcSysViewTrellStatus.h"
#include "gui/monitoring/tcSysViewTrells.h"

// ---- pages of the signals and streams
// (their headers go here)

// ---- pages of the latency resources and devices
// (their headers go here)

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
        {QStringLiteral("Sources"), nullptr},
        {QStringLiteral("Destinations"), nullptr},
        {QStringLiteral("Source Streams"), nullptr},
        {QStringLiteral("Destination Streams"), nullptr},

        // ---- latency resources and devices
        {QStringLiteral("Latency Resources"), nullptr},
        {QStringLiteral("Devices"), nullptr},

        // ---- end of the tabs
    }};
    return tabs;
}

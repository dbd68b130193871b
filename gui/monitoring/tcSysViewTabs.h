#pragma once

#include <QString>

#include <array>

struct tcPageContext;
class tcSysViewPage;

// One tab of the System View: its text and how its page is made.
struct tcSysViewTab
{
    QString text;
    tcSysViewPage* (*make)(const tcPageContext& context);
};

// The eight tabs in their order: units, unit status, source and destination signals, source and
// destination streams, latency resources, devices.
const std::array<tcSysViewTab, 8>& SysViewTabs();

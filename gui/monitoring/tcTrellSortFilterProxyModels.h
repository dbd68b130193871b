#pragma once

#include "gui/monitoring/tcSysViewSortProxy.h"

// "IP Address" by the announced address, "Clock Master" by the clock key (signed: -1 sorts
// first), everything else by its text.
class tcTrellSortFilterProxyModel : public tcSysViewSortProxy
{
public:
    explicit tcTrellSortFilterProxyModel(QObject* parent = nullptr);
};

// "IP Address", "Temperature", "CPU Usage" and "Uptime" by their numbers.
class tcTrellStatusSortFilterProxyModel : public tcSysViewSortProxy
{
public:
    explicit tcTrellStatusSortFilterProxyModel(QObject* parent = nullptr);
};

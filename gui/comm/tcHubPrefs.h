#pragma once

#include "gui/comm/tcTrellFtp.h"

#include <functional>

// The operator's settings that the hub and its proxies read while they run. Each is asked afresh
// when it is needed, on the GUI thread, so a change in the preferences applies at once; the
// program answers them from its preferences and settings stores. An empty function gives the
// default.
struct tcHubPrefs
{
    // 0 orders units by id, 1 by name, any other value leaves the order alone. Default 0.
    std::function<int()> trellsSortBy;
    // The route-master, clock-master and slave-mode texts of the unit status table are shown.
    // Default false.
    std::function<bool()> manualMaster;
    // The units' FTP account. Default: the units' own.
    std::function<tcFtpAccount()> ftpAccount;

    [[nodiscard]] int TrellsSortBy() const { return trellsSortBy ? trellsSortBy() : 0; }
    [[nodiscard]] bool ManualMaster() const { return manualMaster && manualMaster(); }
    [[nodiscard]] tcFtpAccount FtpAccount() const
    {
        return ftpAccount ? ftpAccount() : tcFtpAccount();
    }
};

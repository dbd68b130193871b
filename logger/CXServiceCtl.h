#pragma once

#include "common/platform/ServiceControl.h"

#include <memory>
#include <optional>
#include <string>

// The installation record of one service: installs, removes, starts and stops it through the
// machine's service control (systemd, or plain processes where none may be used). Every result is
// 0 or an error number as tcServiceControl gives it.
class CXServiceCtl
{
public:
    // How long a restart waits for the service to stop: longer than the logger may take to end
    // its threads (tcK7LoggerOptions::kThreadStopMs) and notice that it stopped
    // (CXService::kStoppedPollMs).
    static constexpr int kStopPolls = 75;
    static constexpr int kStopPollMs = 200;

    // Controls the service through the machine's own back end (MakeServiceControl), sleeping
    // between the polls of a stopping service.
    explicit CXServiceCtl(const std::string& serviceName);
    CXServiceCtl(const std::string& serviceName, std::unique_ptr<tcServiceControl> control,
                 tfServiceWait wait);

    [[nodiscard]] int Open();
    [[nodiscard]] int Create(const tcServiceDefinition& definition);
    [[nodiscard]] QString Placement(const tcServiceDefinition& definition) const;
    [[nodiscard]] int Start();
    // True when the service ran and was asked to stop.
    [[nodiscard]] bool Stop();
    // True when the service no longer runs, waiting at most kStopPolls * kStopPollMs for it.
    [[nodiscard]] bool WaitUntilStopped();
    [[nodiscard]] int Delete();

private:
    std::string m_serviceName;
    std::unique_ptr<tcServiceControl> m_control;
    tfServiceWait m_wait;
};

// Runs the control command `argument` ("-install", "-uninstall", "-start", "-stop" or "-restart",
// exactly so) and gives the program's exit code; nullopt for any other argument. Failures are
// reported through LogError and on standard error. `definition` is what "-install" installs.
//
// "-install" first says which back end installs the service, where and as which user it is to run.
//
// Exit codes: 0 or the error number of the failure, except for "-stop", which gives 1 when it
// asked the running service to stop and 0 when the service did not run (or on an open failure,
// its error number). "-restart" gives ETIMEDOUT when the service did not stop in time.
[[nodiscard]] std::optional<int> RunServiceCommand(const std::string& argument, CXServiceCtl& ctl,
                                                   const tcServiceDefinition& definition);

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
    // Controls the service through the machine's own back end (MakeServiceControl).
    explicit CXServiceCtl(const std::string& serviceName);

    [[nodiscard]] int Open();
    [[nodiscard]] int Create(const tcServiceDefinition& definition);
    [[nodiscard]] int Start();
    // True when the service ran and was asked to stop.
    [[nodiscard]] bool Stop();
    [[nodiscard]] int Delete();

private:
    std::string m_serviceName;
    std::unique_ptr<tcServiceControl> m_control;
};

// Runs the control command `argument` ("-install", "-uninstall", "-start", "-stop" or "-restart",
// exactly so) and gives the program's exit code; nullopt for any other argument. Failures are
// reported through LogError and on standard error. `definition` is what "-install" installs.
[[nodiscard]] std::optional<int> RunServiceCommand(const std::string& argument, CXServiceCtl& ctl,
                                                   const tcServiceDefinition& definition);

#include "logger/CXServiceCtl.h"

#include "common/core/SharedHelpers.h"
#include "common/os/OsTime.h"

#include <QString>

#include <cerrno>
#include <cstdio>
#include <utility>

namespace {

// The stop request is only posted, so the service is given a moment to stop before it is removed.
constexpr uint32_t kUninstallStopWaitMs = 500;

// A control command runs without a console terminal, so its failures also go to standard error,
// where whoever ran it sees them.
void ReportFailure(const char* text)
{
    LogError("%s", text);
    std::fputs(text, stderr);
}

// Said before the attempt, so that a failure too tells which back end failed.
int Install(CXServiceCtl& ctl, const tcServiceDefinition& definition)
{
    std::printf("Installing: %s.\n", qPrintable(ctl.Placement(definition)));
    const int result = ctl.Create(definition);
    if (result != 0)
        ReportFailure("Error installing service.\n");
    return result;
}

int Uninstall(CXServiceCtl& ctl)
{
    if (const int result = ctl.Open()) {
        ReportFailure("Error opening service for uninstall.\n");
        return result;
    }
    static_cast<void>(ctl.Stop());
    os_sleep(kUninstallStopWaitMs);
    return ctl.Delete();
}

int Start(CXServiceCtl& ctl)
{
    if (const int result = ctl.Open()) {
        ReportFailure("Error opening service for start.\n");
        return result;
    }
    const int result = ctl.Start();
    if (result != 0)
        ReportFailure("Error starting service.\n");
    return result;
}

int Stop(CXServiceCtl& ctl)
{
    if (const int result = ctl.Open()) {
        ReportFailure("Error opening service for stop.\n");
        return result;
    }
    return ctl.Stop() ? 1 : 0;
}

// A service still stopping would refuse the start, so a stop that was asked for is waited for.
// One that was refused is not: the start then fails at once on the service that still runs.
int Restart(CXServiceCtl& ctl)
{
    if (const int result = ctl.Open()) {
        ReportFailure("Error opening service for restart.\n");
        return result;
    }
    if (ctl.Stop() && !ctl.WaitUntilStopped()) {
        ReportFailure("The service did not stop in time.\n");
        ReportFailure("Error restarting service.\n");
        return ETIMEDOUT;
    }
    const int result = ctl.Start();
    if (result != 0)
        ReportFailure("Error restarting service.\n");
    return result;
}

} // namespace

CXServiceCtl::CXServiceCtl(const std::string& serviceName)
    : CXServiceCtl(serviceName, MakeServiceControl(QString::fromStdString(serviceName)),
                   [](int ms) { os_sleep(static_cast<uint32_t>(ms)); })
{}

CXServiceCtl::CXServiceCtl(const std::string& serviceName,
                           std::unique_ptr<tcServiceControl> control, tfServiceWait wait)
    : m_serviceName(serviceName), m_control(std::move(control)), m_wait(std::move(wait))
{}

int CXServiceCtl::Open()
{
    std::printf("Opening... ServName %s\n", m_serviceName.c_str());
    return m_control->Open();
}

int CXServiceCtl::Create(const tcServiceDefinition& definition)
{
    return m_control->Create(definition);
}

QString CXServiceCtl::Placement(const tcServiceDefinition& definition) const
{
    return m_control->Placement(definition);
}

int CXServiceCtl::Start()
{
    return m_control->Start();
}

bool CXServiceCtl::Stop()
{
    return m_control->Stop();
}

bool CXServiceCtl::WaitUntilStopped()
{
    return WaitForServiceStop(*m_control, kStopPolls, kStopPollMs, m_wait);
}

int CXServiceCtl::Delete()
{
    return m_control->Delete();
}

std::optional<int> RunServiceCommand(const std::string& argument, CXServiceCtl& ctl,
                                     const tcServiceDefinition& definition)
{
    if (argument == "-install")
        return Install(ctl, definition);
    if (argument == "-uninstall")
        return Uninstall(ctl);
    if (argument == "-start")
        return Start(ctl);
    if (argument == "-stop")
        return Stop(ctl);
    if (argument == "-restart")
        return Restart(ctl);
    return std::nullopt;
}

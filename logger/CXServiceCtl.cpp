#include "logger/CXServiceCtl.h"

#include "common/core/SharedHelpers.h"
#include "common/os/OsTime.h"

#include <QString>

#include <cstdio>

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

// The stop is not waited for: a service still stopping makes the start fail.
int Restart(CXServiceCtl& ctl)
{
    if (const int result = ctl.Open()) {
        ReportFailure("Error opening service for restart.\n");
        return result;
    }
    static_cast<void>(ctl.Stop());
    const int result = ctl.Start();
    if (result != 0)
        ReportFailure("Error restarting service.\n");
    return result;
}

} // namespace

CXServiceCtl::CXServiceCtl(const std::string& serviceName)
    : m_serviceName(serviceName), m_control(MakeServiceControl(QString::fromStdString(serviceName)))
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

int CXServiceCtl::Start()
{
    return m_control->Start();
}

bool CXServiceCtl::Stop()
{
    return m_control->Stop();
}

int CXServiceCtl::Delete()
{
    return m_control->Delete();
}

std::optional<int> RunServiceCommand(const std::string& argument, CXServiceCtl& ctl,
                                     const tcServiceDefinition& definition)
{
    if (argument == "-install")
        return ctl.Create(definition);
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

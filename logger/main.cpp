#include "common/core/SharedHelpers.h"
#include "common/platform/AppDataFolder.h"
#include "common/platform/ServiceControl.h"
#include "logger/CXService.h"
#include "logger/CXServiceCtl.h"
#include "logger/LoggerVersion.h"
#include "logger/tcConsole.h"
#include "logger/tcK7LoggerService.h"
#include "logger/tcLogFolderLock.h"
#include "logger/tcStdioTerm.h"

#include <QCoreApplication>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

namespace {

const char kServiceName[] = "Telvinet IP Logger";
// The service runs as this unprivileged user, which owns the log folder.
const char kServiceAccount[] = "k7logger";

QString LogFolder()
{
    return CommonAppDataFolder() + QStringLiteral("/Quillfaire/K7Logs");
}

tcServiceDefinition LoggerServiceDefinition()
{
    tcServiceDefinition definition;
    definition.displayName = QString::fromLatin1(kServiceName);
    definition.description =
        QString::asprintf("Telvinet IP Logger. Logs Telvinet IP system and lio events. Version: "
                          "%d.%d.%d Built Jul 30 2020",
                          kLoggerVersionMajor, kLoggerVersionMinor, kLoggerVersionBuild);
    definition.executable = QCoreApplication::applicationFilePath();
    definition.account = QString::fromLatin1(kServiceAccount);
    definition.ownedFolder = LogFolder();
    // The service is to use the folder the installation was given.
    if (!qEnvironmentVariableIsEmpty("K7_COMMON_APPDATA"))
        definition.environment << QStringLiteral("K7_COMMON_APPDATA=") + CommonAppDataFolder();
    return definition;
}

// Only the tests set K7_LOGGER_TICK_MS: a short tick writes and purges the files within a second.
tcK7LoggerOptions LoggerOptions()
{
    tcK7LoggerOptions options;
    const int tickMs = qEnvironmentVariableIntValue("K7_LOGGER_TICK_MS");
    if (tickMs > 0)
        options.tickMs = static_cast<uint32_t>(tickMs);
    return options;
}

// One logger to a log folder: EBUSY when another holds it, the error number when the folder cannot
// be locked, nullopt when this logger may run. Said on standard error alone: the folder, and the
// console log in it, belong to the logger that holds it.
std::optional<int> RefusalToRun(tcLogFolderLock& lock)
{
    const tcLogFolderLock::teResult result = lock.Take();
    if (result == tcLogFolderLock::teResult::Held)
        return std::nullopt;
    std::fprintf(stderr, "%s\n", qPrintable(lock.Refusal()));
    return result == tcLogFolderLock::teResult::Busy ? EBUSY : lock.Error();
}

} // namespace

// "-install", "-uninstall", "-start", "-stop" and "-restart" control the service and end with
// their result; "-console" runs the logger in the foreground with the console on standard input
// and output; anything else runs it as the service. Either run ends at once when another logger
// runs on the same log folder. SIGTERM, SIGINT and SIGHUP stop it in both modes.
int main(int argc, char* argv[])
{
    // A closed standard output must not end the logger before it has written its files.
    std::signal(SIGPIPE, SIG_IGN);
    QCoreApplication application(argc, argv);
    auto console = std::make_shared<tcConsole>();
    static_cast<void>(tcConsoleBase::add_dbg_flag_table("app"));

    if (argc >= 2) {
        CXServiceCtl control(kServiceName);
        if (const std::optional<int> exitCode =
                RunServiceCommand(argv[1], control, LoggerServiceDefinition()))
            return *exitCode;
    }
    // Held until the process ends, after the service has written out its files.
    tcLogFolderLock folderLock(LogFolder());
    if (const std::optional<int> exitCode = RefusalToRun(folderLock))
        return *exitCode;

    const bool consoleMode = argc >= 2 && std::strcmp(argv[1], "-console") == 0;
    CXService::SetConsoleMode(consoleMode);

    std::unique_ptr<tcStdioTerm> terminal;
    if (consoleMode) {
        terminal = tcStdioTerm::over_standard_output(std::make_shared<tcConsole>());
        terminal->start();
    }

    auto service = std::make_unique<tcK7LoggerService>(kServiceName, LoggerOptions());
    int started = -1;
    if (!consoleMode)
        started = service->StartDispatcher(argc, argv);
    else if (service->RegisterControlHandler())
        started = service->XServiceInitialization(argc, argv);
    if (started != 0) {
        LogError("The service could not be started.\n");
        return EXIT_FAILURE;
    }

    CXService::WaitUntilStopped();
    LogError("Shutting down service and console.\n");
    service.reset();
    // What other code printed goes out through the terminal, which is ending.
    std::fflush(stdout);
    terminal.reset();
    return 0;
}

/*
 * Restarts the machine's logger service and reports each step as a sentence; the call blocks while
 * the stop is polled.
 */
#include "gui/appbase/tcLoggerSettings.h"

#include "gui/appbase/QtServiceController.h"

tcLoggerSettings::~tcLoggerSettings() = default;

bool tcLoggerSettings::RestartMachineService(const std::function<void(const QString&)>& tell)
{
    const QString name = QLatin1String(kLoggerServiceName);
    QtServiceController controller(name);
    // The caller's tell must hold a function: it is called after each step, and an empty one
    // throws.
    const auto told = [&tell, &name](bool done, const char* step) {
        tell(QStringLiteral("The service \"%1\" %2 %3.")
                 .arg(name, done ? QStringLiteral("was") : QStringLiteral("was not"),
                      QLatin1String(step)));
    };
    const bool stopped = controller.StopService();
    told(stopped, "stopped");
    const bool started = controller.StartService();
    told(started, "started");
    return stopped && started;
}

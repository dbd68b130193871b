/*
 * Sends a set message to one unit through the locator client and logs the attempt. The two
 * SendLocatorCommand forms differ only in the address used: the shorter one passes the record's
 * own address to the other, which sends first so that the log line can tell the outcome.
 */
#include "gui/widgets/LocatorCommands.h"

#include "common/core/TextHelpers.h"
#include "common/core/tcDevInfo.h"
#include "gui/appbase/tcSystemLogLines.h"
#include "gui/discovery/tcK7LocatorClient.h"
#include "gui/widgets/tcPageContext.h"

using IddTlnxLocator::tcDevInfo;

namespace {

void LogLocatorCommand(tcSystemLogLines* logLines, const QString& what, uint32_t address,
                       const tcDevInfo& unit, bool sent)
{
    // A context without a log still sends; only the trace is left out.
    if (logLines == nullptr)
        return;
    // The five values are filled in one pass, so a unit name holding "%5" is logged as it stands.
    const QString line =
        QStringLiteral("Locator command \"%1\" %2 MAC %3, name \"%4\", address %5")
            .arg(what, sent ? QStringLiteral("sent to") : QStringLiteral("could not be sent to"),
                 QString::fromLatin1(unit.GetMacText().c_str()),
                 QString::fromUtf8(unit.GetName().c_str()),
                 QString::fromStdString(Ipv4ToStr(address)));
    logLines->send_log_line("loc:cmd", line.toUtf8().constData());
}

} // namespace

bool SendLocatorCommand(const tcPageContext& context, const QString& what, const tcDevInfo& unit,
                        const tcDevInfo& change)
{
    return SendLocatorCommand(context, what, unit.GetIp(IddTlnxLocator::kIpAddr), unit, change);
}

bool SendLocatorCommand(const tcPageContext& context, const QString& what, uint32_t serverIp,
                        const tcDevInfo& unit, const tcDevInfo& change)
{
    // The locator must be set in the context, whereas the log may be null.
    const bool sent = context.locator->send_ip(serverIp, unit.GetCrc(), change);
    LogLocatorCommand(context.logLines, what, serverIp, unit, sent);
    return sent;
}

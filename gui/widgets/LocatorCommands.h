#pragma once

#include <QString>

struct tcPageContext;
namespace IddTlnxLocator {
class tcDevInfo;
}

// Sends `change` as a set message to the listed record `unit` (its address, its CRC as the old
// CRC) through the context's locator, and writes `what` with the unit's MAC, name and address to
// the system log. The locator protocol authenticates nothing: any host on the network can reset
// a unit, so every command this program sends leaves a trace. True when the datagram went out.
bool SendLocatorCommand(const tcPageContext& context, const QString& what,
                        const IddTlnxLocator::tcDevInfo& unit,
                        const IddTlnxLocator::tcDevInfo& change);

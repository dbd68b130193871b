#pragma once

#include <QString>

#include <cstdint>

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
// The same for a record as the locator lists it: under the address its datagram came from (the
// list's key with the CRC), which the log then names; a unit may report another ipaddr.
bool SendLocatorCommand(const tcPageContext& context, const QString& what, uint32_t serverIp,
                        const IddTlnxLocator::tcDevInfo& unit,
                        const IddTlnxLocator::tcDevInfo& change);

#pragma once

#include "common/core/LocatorMessages.h"
#include "common/core/tcDevInfo.h"
#include "common/core/tcDynArray.h"
#include "common/core/tcLocatorFrame.h"

#include <QHostAddress>

#include <cstdint>

class QUdpSocket;

// A unit's side of the locator protocol, shared by the emulated units and the tests' own fake
// unit: which messages a unit takes and what it sends back. A unit hears the locator port on the
// wildcard address, since the program broadcasts its pings and sets, and sends from its own
// address, so that the program lists it under that address.
namespace LocatorUnitRules {

// A ping asks the unit when it names no MAC, or the unit's.
[[nodiscard]] bool Asks(const IddTlnxLocator::tcPingMsg& ping,
                        const IddTlnxLocator::tcDevInfo& record);
// A set is for the unit when its old CRC is that of the unit's record now; every unit hears every
// set, and one for another record changes nothing.
[[nodiscard]] bool IsFor(const IddTlnxLocator::tcSetMsg& set,
                         const IddTlnxLocator::tcDevInfo& record);
// A unit reports its record after a set only when the set changed it: a report whose old CRC is
// its own would withdraw the record from the program's list.
[[nodiscard]] bool Changed(uint32_t oldCrc, const IddTlnxLocator::tcDevInfo& record);

// Sends a type-2 message of `record` (with `oldCrc` when not 0) from `socket`; false when it did
// not leave whole.
[[nodiscard]] bool SendRecord(QUdpSocket& socket, const IddTlnxLocator::tcDevInfo& record,
                              uint32_t oldCrc, const QHostAddress& to, uint16_t port);
// Sends one message of any type from `socket`.
[[nodiscard]] bool SendMessage(QUdpSocket& socket, uint16_t type,
                               const tcDynArray<uint8_t>& payload, const QHostAddress& to,
                               uint16_t port);

} // namespace LocatorUnitRules

// Reads every datagram waiting on a unit's listener and hands on the pings and sets it carries,
// decoded; malformed ones and every other type are dropped.
class tcLocatorRequestParser : private IddTlnxLocator::tcRxParser
{
public:
    void ReadAll(QUdpSocket& listener);

protected:
    // `sender` is the IPv4 address in host order.
    virtual void OnPing(const IddTlnxLocator::tcPingMsg& ping, uint32_t sender) = 0;
    virtual void OnSet(const IddTlnxLocator::tcSetMsg& set) = 0;

private:
    void OnMessage(const IddTlnxLocator::tcHeader& header, const uint8_t* payload, uint16_t length,
                   uint32_t sender) override;
};

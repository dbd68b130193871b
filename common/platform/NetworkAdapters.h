#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// One network card as the programs choose and validate it.
struct tcNetworkAdapter
{
    std::string name;
    // Shown to the user; the interface name, as Linux keeps no separate description.
    std::string description;
    // Dotted IPv4 texts. An address the card does not have reads "0.0.0.0".
    std::string ipAddress;
    std::string netmask;
    std::string gateway;
    // All zero for a card without a hardware address, such as the loopback card.
    std::array<uint8_t, 6> mac{};
};

// Every card that is up and has an IPv4 address, with its first IPv4 address and the gateway of
// its default route, in the system's order but with loopback cards last. Empty when the system
// cannot be asked.
std::vector<tcNetworkAdapter> ListNetworkAdapters();

// The gateway of `interfaceName`'s first default route in `table`, the text of /proc/net/route;
// "0.0.0.0" when it has none. Lines that do not parse are skipped.
std::string GatewayFromRouteTable(const std::string& table, const std::string& interfaceName);

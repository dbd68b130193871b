/*
 * Builds fixed network adapter records, so that tests see the same cards on each machine. One
 * function fills a record from a name, an address and a MAC, and another lists four such cards
 * using the constants between them.
 */
#pragma once

#include "common/platform/NetworkAdapters.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Network cards for the start-up tests, in place of the machine's.
inline tcNetworkAdapter FakeAdapter(const std::string& name, const std::string& address,
                                    std::array<uint8_t, 6> mac)
{
    tcNetworkAdapter adapter;
    adapter.name = name;
    adapter.description = name;
    adapter.ipAddress = address;
    adapter.netmask = "255.255.255.0";
    adapter.gateway = "0.0.0.0";
    adapter.mac = mac;
    return adapter;
}

// Each text constant spells out the array with the same suffix, so change both together: the last
// byte 0x0B of kMacB is "0B" in kMacTextB.
constexpr std::array<uint8_t, 6> kMacA{0x00, 0x1F, 0x44, 0x47, 0xAB, 0xCD};
constexpr std::array<uint8_t, 6> kMacB{0x02, 0x00, 0x00, 0x00, 0x00, 0x0B};
constexpr std::array<uint8_t, 6> kMacDown{0x02, 0x00, 0x00, 0x00, 0x00, 0xDD};
constexpr const char* kMacTextA = "00:1F:44:47:AB:CD";
constexpr const char* kMacTextB = "02:00:00:00:00:0B";
constexpr const char* kMacTextDown = "02:00:00:00:00:DD";

// Two cards with addresses, one without (0.0.0.0), and loopback last.
inline std::vector<tcNetworkAdapter> TwoCards()
{
    // Loopback's empty braces give a MAC of six zero bytes.
    return {FakeAdapter("eth0", "10.0.0.5", kMacA), FakeAdapter("eth1", "192.168.1.7", kMacB),
            FakeAdapter("eth2", "0.0.0.0", kMacDown), FakeAdapter("lo", "127.0.0.1", {})};
}

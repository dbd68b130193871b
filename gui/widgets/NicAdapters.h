#pragma once

#include "common/platform/NetworkAdapters.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Where the network cards come from: the machine's own in the program, a fixed list in tests.
using tfListAdapters = std::function<std::vector<tcNetworkAdapter>()>;

// The cards of this machine (ListNetworkAdapters).
tfListAdapters MachineAdapters();

// A card counts when its first IPv4 address parses and is neither 0.0.0.0 nor 255.255.255.255.
[[nodiscard]] bool IsValidAdapter(const tcNetworkAdapter& adapter);

// The queries over the valid cards of `adapters`; where several match, the last one wins. Each
// leaves its output untouched when it answers false.
// The card whose address text is exactly `address`.
[[nodiscard]] bool get_adapter_mac(const std::vector<tcNetworkAdapter>& adapters,
                                   const std::string& address, std::array<uint8_t, 6>& mac);
// The card with the hardware address `mac`.
[[nodiscard]] bool get_adapter_ip(const std::vector<tcNetworkAdapter>& adapters,
                                  const std::array<uint8_t, 6>& mac, std::string& address);
[[nodiscard]] bool get_adapter_mask(const std::vector<tcNetworkAdapter>& adapters,
                                    const std::string& address, std::string& mask);
[[nodiscard]] bool get_adapter_gateway(const std::vector<tcNetworkAdapter>& adapters,
                                       const std::string& address, std::string& gateway);

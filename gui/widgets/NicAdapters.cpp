/*
 * Looks up the MAC, address, mask or gateway of a network card in a list the caller supplies. The
 * four getters search through LastValid, three of them by address text and get_adapter_ip by MAC,
 * and each writes its output only on success, so a caller's default survives a false result.
 */
#include "gui/widgets/NicAdapters.h"

#include "common/core/TextHelpers.h"

namespace {

// The last valid card that `matches` accepts, or null.
template <class tMatch>
const tcNetworkAdapter* LastValid(const std::vector<tcNetworkAdapter>& adapters, tMatch&& matches)
{
    const tcNetworkAdapter* found = nullptr;
    for (const tcNetworkAdapter& adapter : adapters) {
        // There is no early exit, so a later match replaces an earlier one. Of three entries with
        // one MAC, the third without a valid address, the second is found.
        if (IsValidAdapter(adapter) && matches(adapter))
            found = &adapter;
    }
    // Points into the caller's vector, so it must be used before that vector changes.
    return found;
}

const tcNetworkAdapter* ByAddress(const std::vector<tcNetworkAdapter>& adapters,
                                  const std::string& address)
{
    // Addresses are compared as text, so the caller must spell one just as the list does.
    return LastValid(adapters,
                     [&](const tcNetworkAdapter& adapter) { return adapter.ipAddress == address; });
}

} // namespace

tfListAdapters MachineAdapters()
{
    // Hands out a function and not a list, so each call takes the cards as they are then.
    return [] { return ListNetworkAdapters(); };
}

bool IsValidAdapter(const tcNetworkAdapter& adapter)
{
    // The parser gives 255.255.255.255 for text that is no address, so that value is refused too.
    const uint32_t address = ParseIpv4Str(adapter.ipAddress);
    return address != 0xFFFFFFFFu && address != 0;
}

bool get_adapter_mac(const std::vector<tcNetworkAdapter>& adapters, const std::string& address,
                     std::array<uint8_t, 6>& mac)
{
    const tcNetworkAdapter* found = ByAddress(adapters, address);
    if (found == nullptr)
        return false;
    mac = found->mac;
    return true;
}

bool get_adapter_ip(const std::vector<tcNetworkAdapter>& adapters,
                    const std::array<uint8_t, 6>& mac, std::string& address)
{
    const tcNetworkAdapter* found =
        LastValid(adapters, [&](const tcNetworkAdapter& adapter) { return adapter.mac == mac; });
    if (found == nullptr)
        return false;
    address = found->ipAddress;
    return true;
}

bool get_adapter_mask(const std::vector<tcNetworkAdapter>& adapters, const std::string& address,
                      std::string& mask)
{
    const tcNetworkAdapter* found = ByAddress(adapters, address);
    if (found == nullptr)
        return false;
    mask = found->netmask;
    return true;
}

bool get_adapter_gateway(const std::vector<tcNetworkAdapter>& adapters, const std::string& address,
                         std::string& gateway)
{
    const tcNetworkAdapter* found = ByAddress(adapters, address);
    if (found == nullptr)
        return false;
    gateway = found->gateway;
    return true;
}

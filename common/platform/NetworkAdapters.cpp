/*
 * Merges what getifaddrs and the kernel's route table say into one record per network interface.
 * The address list is walked once, collecting flags, the first IPv4 address and the hardware
 * address under the interface's name. The route table is then read once as text and handed to the
 * gateway search for each interface that is kept, so that search depends on nothing but its
 * arguments. An address or gateway that cannot be found or printed becomes the same zero text.
 */
#include "common/platform/NetworkAdapters.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <net/route.h>
#include <netinet/in.h>

namespace {

const char kNoAddress[] = "0.0.0.0";

std::string Ipv4Text(const sockaddr* address)
{
    // The null check is needed for netmasks: getifaddrs may give an entry an address but no mask.
    if (!address || address->sa_family != AF_INET)
        return kNoAddress;
    char text[INET_ADDRSTRLEN] = {};
    const auto* in = reinterpret_cast<const sockaddr_in*>(address);
    if (!inet_ntop(AF_INET, &in->sin_addr, text, sizeof(text)))
        return kNoAddress;
    return text;
}

// Reads a whole field of hexadecimal digits; false for anything else.
bool ParseHexField(const std::string& field, unsigned long& value)
{
    // strtoul reads an empty text as 0 with nothing left over, which would pass for the zero
    // destination of a default route.
    if (field.empty())
        return false;
    char* end = nullptr;
    value = std::strtoul(field.c_str(), &end, 16);
    return *end == '\0';
}

std::string ReadRouteTable()
{
    // When the table cannot be opened the text stays empty, and every gateway then reads as
    // kNoAddress.
    std::ifstream file("/proc/net/route");
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

struct tcInterfaceState
{
    tcNetworkAdapter adapter;
    unsigned int flags = 0;
    bool hasIpv4 = false;
};

} // namespace

std::string GatewayFromRouteTable(const std::string& table, const std::string& interfaceName)
{
    std::istringstream lines(table);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string iface, destination, gateway, flags;
        // The table's heading line falls out here too, as its first word is no interface's name.
        if (!(fields >> iface >> destination >> gateway >> flags) || iface != interfaceName)
            continue;
        unsigned long destinationValue = 0, gatewayValue = 0, flagsValue = 0;
        if (!ParseHexField(destination, destinationValue) ||
            !ParseHexField(gateway, gatewayValue) || !ParseHexField(flags, flagsValue))
            continue;
        // A zero destination marks a default route. Both flags must be set: 0003 passes, while
        // 0001 is a route that is up but has no gateway to report.
        if (destinationValue != 0 ||
            (flagsValue & (RTF_UP | RTF_GATEWAY)) != (RTF_UP | RTF_GATEWAY))
            continue;
        // The kernel prints the address as a native 32-bit number holding network-order bytes.
        in_addr address{};
        // No byte swap belongs here: on a little-endian machine "0102A8C0" is stored as the bytes
        // C0 A8 02 01, already the order inet_ntop reads.
        address.s_addr = static_cast<in_addr_t>(gatewayValue);
        char text[INET_ADDRSTRLEN] = {};
        if (inet_ntop(AF_INET, &address, text, sizeof(text)))
            return text;
    }
    return kNoAddress;
}

std::vector<tcNetworkAdapter> ListNetworkAdapters()
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return {};

    // getifaddrs gives one entry per address; gather them per interface in first-seen order.
    std::vector<tcInterfaceState> interfaces;
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_name)
            continue;
        // An address label such as "eth0:1" belongs to "eth0"; interface names cannot hold ":".
        std::string name = entry->ifa_name;
        name = name.substr(0, name.find(':'));
        auto found =
            std::find_if(interfaces.begin(), interfaces.end(),
                         [&](const tcInterfaceState& s) { return s.adapter.name == name; });
        if (found == interfaces.end()) {
            interfaces.emplace_back();
            interfaces.back().adapter.name = name;
            found = interfaces.end() - 1;
        }
        // Taken only after the possible emplace_back, which may move the elements.
        tcInterfaceState& state = *found;
        // Merged before the address check, so an entry without an address still adds its flags.
        state.flags |= entry->ifa_flags;
        if (!entry->ifa_addr)
            continue;
        if (entry->ifa_addr->sa_family == AF_INET && !state.hasIpv4) {
            state.hasIpv4 = true;
            state.adapter.ipAddress = Ipv4Text(entry->ifa_addr);
            state.adapter.netmask = Ipv4Text(entry->ifa_netmask);
        } else if (entry->ifa_addr->sa_family == AF_PACKET) {
            const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
            // Hardware addresses of another length do not fit the six bytes and leave them zero.
            if (link->sll_halen == state.adapter.mac.size())
                std::copy_n(link->sll_addr, state.adapter.mac.size(), state.adapter.mac.begin());
        }
    }
    freeifaddrs(list);

    const std::string routeTable = ReadRouteTable();
    std::vector<tcNetworkAdapter> adapters;
    std::vector<tcNetworkAdapter> loopbacks;
    for (tcInterfaceState& state : interfaces) {
        if (!(state.flags & IFF_UP) || !state.hasIpv4)
            continue;
        state.adapter.description = state.adapter.name;
        state.adapter.gateway = GatewayFromRouteTable(routeTable, state.adapter.name);
        (state.flags & IFF_LOOPBACK ? loopbacks : adapters).push_back(std::move(state.adapter));
    }
    adapters.insert(adapters.end(), std::make_move_iterator(loopbacks.begin()),
                    std::make_move_iterator(loopbacks.end()));
    return adapters;
}

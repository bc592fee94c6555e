#include "capture/adapter/system_addresses.h"

#include "capture/core/raw_address.h"

#include <cstring>

#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace av {

std::optional<InterfaceTable> readInterfaceTable() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return std::nullopt;
    InterfaceTable table;
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET)
            continue;
        sockaddr_in in{};
        std::memcpy(&in, entry->ifa_addr, sizeof in);
        InterfaceAddress row;
        row.address = in.sin_addr.s_addr;
        row.device = entry->ifa_name != nullptr ? entry->ifa_name : "";
        row.loopback =
            (entry->ifa_flags & IFF_LOOPBACK) != 0 || addressOctets(row.address)[0] == 127;
        table.push_back(std::move(row));
    }
    freeifaddrs(list);
    orderInterfaceTable(table);
    return table;
}

std::vector<std::uint32_t> resolveHostName() {
    std::vector<std::uint32_t> addresses;
    char name[257] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        return addresses;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM; // one entry per address instead of one per socket type
    addrinfo* found = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &found) != 0)
        return addresses;
    for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
        if (entry->ai_family != AF_INET || entry->ai_addr == nullptr ||
            entry->ai_addrlen < sizeof(sockaddr_in))
            continue;
        sockaddr_in in{};
        std::memcpy(&in, entry->ai_addr, sizeof in);
        addresses.push_back(in.sin_addr.s_addr);
    }
    freeaddrinfo(found);
    return addresses;
}

} // namespace av

#include "capture/pcap/interface_table.h"

#include "capture/core/raw_address.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace av {

void orderInterfaceTable(InterfaceTable& table) {
    std::stable_partition(table.begin(), table.end(),
                          [](const InterfaceAddress& row) { return !row.loopback; });
}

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

int interfaceAddresses(std::span<std::uint32_t> list) {
    const auto table = readInterfaceTable();
    if (!table)
        return -1;
    const std::size_t copied = std::min(list.size(), table->size());
    for (std::size_t i = 0; i < copied; ++i)
        list[i] = (*table)[i].address;
    return static_cast<int>(table->size());
}

} // namespace av

#include "capture/pcap/local_addresses.h"

#include "capture/core/raw_address.h"

#include <algorithm>
#include <cstring>

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace av {

namespace {

bool isLoopback(std::uint32_t address) {
    return addressOctets(address)[0] == 127;
}

// Appends unless full, already listed or empty; false once the list is full.
bool add(LocalAddressList& list, std::size_t& count, std::uint32_t address) {
    if (count == list.size())
        return false;
    if (address != 0 &&
        std::find(list.begin(), list.begin() + count, address) == list.begin() + count)
        list[count++] = address;
    return count < list.size();
}

} // namespace

LocalAddressList chooseLocalAddresses(std::span<const std::uint32_t> resolved,
                                      const InterfaceTable& table) {
    LocalAddressList list{};
    std::size_t count = 0;
    const bool nameIsUseful = std::any_of(resolved.begin(), resolved.end(),
                                          [](std::uint32_t a) { return a != 0 && !isLoopback(a); });
    if (!nameIsUseful) {
        for (const InterfaceAddress& row : table) {
            if (!row.loopback && !add(list, count, row.address))
                break;
        }
        if (count > 0)
            return list;
    }
    for (std::uint32_t address : resolved) {
        if (!add(list, count, address))
            break;
    }
    return list;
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

bool loadLocalAddresses(LocalAddressList& list, const ErrorLog& log) {
    const std::vector<std::uint32_t> resolved = resolveHostName();
    const InterfaceTable table = readInterfaceTable().value_or(InterfaceTable{});
    list = chooseLocalAddresses(resolved, table);
    if (list[0] == 0) {
        log.write(kNoLocalAddressText);
        return false;
    }
    return true;
}

} // namespace av

#include "capture/adapter/system_addresses.h"

#include "capture/core/raw_address.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <iphlpapi.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace av {

namespace {

// Winsock must be started before any call of it; once per process, left running to the end.
bool winsockReady() {
    static const bool ready = [] {
        WSADATA data{};
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return ready;
}

// The interface names as the adapter list gives them, by interface index.
std::string adapterName(DWORD index) {
    MIB_IFROW row{};
    row.dwIndex = index;
    if (GetIfEntry(&row) != NO_ERROR)
        return std::to_string(index);
    const auto length = std::min<std::size_t>(row.dwDescrLen, sizeof row.bDescr);
    std::string name(reinterpret_cast<const char*>(row.bDescr), length);
    while (!name.empty() && name.back() == '\0')
        name.pop_back();
    return name.empty() ? std::to_string(index) : name;
}

} // namespace

std::optional<InterfaceTable> readInterfaceTable() {
    // First for its size, then for the table; the table may grow between the two calls, so
    // the size is asked again a few times.
    ULONG size = 0;
    std::vector<unsigned char> buffer;
    DWORD result = GetIpAddrTable(nullptr, &size, FALSE);
    for (int attempt = 0; attempt < 4 && result == ERROR_INSUFFICIENT_BUFFER; ++attempt) {
        buffer.assign(size, 0);
        result = GetIpAddrTable(reinterpret_cast<MIB_IPADDRTABLE*>(buffer.data()), &size, FALSE);
    }
    if (result != NO_ERROR || buffer.size() < sizeof(MIB_IPADDRTABLE))
        return std::nullopt;
    const auto* table = reinterpret_cast<const MIB_IPADDRTABLE*>(buffer.data());
    const std::size_t fits =
        (buffer.size() - offsetof(MIB_IPADDRTABLE, table)) / sizeof(MIB_IPADDRROW);
    const std::size_t rows = std::min<std::size_t>(table->dwNumEntries, fits);
    InterfaceTable out;
    for (std::size_t i = 0; i < rows; ++i) {
        const MIB_IPADDRROW& row = table->table[i];
        InterfaceAddress entry;
        entry.address = row.dwAddr; // network order, as a raw address is
        entry.device = adapterName(row.dwIndex);
        entry.loopback = addressOctets(entry.address)[0] == 127;
        out.push_back(std::move(entry));
    }
    orderInterfaceTable(out);
    return out;
}

std::vector<std::uint32_t> resolveHostName() {
    std::vector<std::uint32_t> addresses;
    if (!winsockReady())
        return addresses;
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

#include "server_monitor/traffic/adapter/reverse_lookup.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <array>
#include <cstring>

namespace av {

namespace {

// Winsock must be started in each process that calls it; once, left running to the end.
bool winsockReady() {
    static const bool ready = [] {
        WSADATA data{};
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return ready;
}

} // namespace

// getnameinfo with NI_NAMEREQD.
std::optional<std::string> reverseLookup(std::uint32_t rawAddress) {
    if (!winsockReady())
        return std::nullopt;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // A raw address is the network-order value the socket layer uses.
    address.sin_addr.s_addr = rawAddress;
    std::array<char, NI_MAXHOST> host{};
    if (getnameinfo(reinterpret_cast<const sockaddr*>(&address), sizeof address, host.data(),
                    static_cast<DWORD>(host.size()), nullptr, 0, NI_NAMEREQD) != 0)
        return std::nullopt;
    return std::string(host.data(), strnlen(host.data(), host.size()));
}

} // namespace av

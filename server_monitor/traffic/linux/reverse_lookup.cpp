#include "server_monitor/traffic/adapter/reverse_lookup.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <array>
#include <cstring>

namespace av {

// getnameinfo with NI_NAMEREQD.
std::optional<std::string> reverseLookup(std::uint32_t rawAddress) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // A raw address is the network-order value the socket layer uses.
    address.sin_addr.s_addr = rawAddress;
    std::array<char, NI_MAXHOST> host{};
    if (getnameinfo(reinterpret_cast<const sockaddr*>(&address), sizeof address, host.data(),
                    host.size(), nullptr, 0, NI_NAMEREQD) != 0)
        return std::nullopt;
    return std::string(host.data(), strnlen(host.data(), host.size()));
}

} // namespace av

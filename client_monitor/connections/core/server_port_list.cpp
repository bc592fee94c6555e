/*
 * Adds a port by one scan from the front, where the first 0 both ends the list and takes the port.
 */
#include "client_monitor/connections/core/server_port_list.h"

namespace av {

bool ServerPortList::add(std::uint16_t port) {
    if (port == 0)
        return false;
    for (auto& slot : ports_) {
        if (slot == port)
            return false;
        if (slot == 0) {
            slot = port;
            return true;
        }
    }
    return false;
}

} // namespace av

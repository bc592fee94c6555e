#pragma once
// The host's IPv4 interface addresses, from which the capture address is chosen by number.
//
// Order: the non-loopback addresses first, in the kernel's order, then the loopback ones, so
// that number 0, the default, picks a real address.

#include <cstdint>
#include <string>
#include <vector>

namespace av {

struct InterfaceAddress {
    std::uint32_t address = 0; // raw address (see capture/core/raw_address.h)
    std::string device;        // the interface that holds it
    bool loopback = false;     // on a loopback interface, or inside 127.0.0.0/8
};

using InterfaceTable = std::vector<InterfaceAddress>;

// Moves the loopback rows behind the others, keeping the order within each group.
void orderInterfaceTable(InterfaceTable& table);

} // namespace av

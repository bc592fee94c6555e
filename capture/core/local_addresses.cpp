#include "capture/core/local_addresses.h"

#include "capture/core/raw_address.h"

#include <algorithm>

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

} // namespace av

/*
 * Chooses the host's local addresses from its resolved name and its interface table, and also
 * lists the interface addresses alone.
 */
#include "capture/adapter/system_addresses.h"

#include <algorithm>

namespace av {

int interfaceAddresses(std::span<std::uint32_t> list) {
    const auto table = readInterfaceTable();
    if (!table)
        return -1;
    // Copying stops at the list's end, but the result counts the whole table: above list.size(),
    // some were left out.
    const std::size_t copied = std::min(list.size(), table->size());
    for (std::size_t i = 0; i < copied; ++i)
        list[i] = (*table)[i].address;
    return static_cast<int>(table->size());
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

#pragma once
// The host's own addresses as the system gives them: the interface table and the host name's
// addresses. Each platform's folder reads them its own way; what is chosen from them is the
// core's (interface_table.h, local_addresses.h).

#include "capture/core/interface_table.h"
#include "capture/core/local_addresses.h"
#include "common/error_log.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace av {

// The table as it stands now; nullopt when the system's list cannot be read.
std::optional<InterfaceTable> readInterfaceTable();

// Copies the first rows' addresses, in table order and at most list.size() of them, into
// `list` and returns the number of rows in the table, or -1 when it cannot be read.
int interfaceAddresses(std::span<std::uint32_t> list);

// The IPv4 addresses the host's own name resolves to, in the resolver's order; empty when the
// name cannot be had or resolved.
std::vector<std::uint32_t> resolveHostName();

// Clears and fills `list`. When no address at all can be had, writes kNoLocalAddressText to
// the error log and returns false; the list is then empty.
bool loadLocalAddresses(LocalAddressList& list, const ErrorLog& log);

} // namespace av

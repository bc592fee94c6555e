#pragma once
// Starts the reverse lookup of an entry's client address without blocking the caller. The
// result, if any, arrives later through ConnectionEntry::storeLookedUpHostName.

#include "server_monitor/traffic/core/connection_entry.h"

namespace av {

class HostNameResolver {
public:
    virtual ~HostNameResolver() = default;

    // Looks up the address and port the entry holds now. The entry must outlive the lookup.
    virtual void startLookup(ConnectionEntry& entry) = 0;
};

} // namespace av

#pragma once
// The packet filter as the deny list owns it for a run: besides adding and removing filters,
// it clears what a killed earlier run left behind before the first filter, and takes away
// everything of this run at exit. The platform's folder provides the real one
// (adapter/system_firewall.h).

#include "server_monitor/denylist/core/packet_filter.h"

namespace av {

class FirewallFilter : public PacketFilter {
public:
    // Removes the filters a killed earlier run left behind, if any; true when none is left.
    virtual bool removeStale() = 0;
    // Removes every filter of this run; the next filter starts afresh.
    virtual void removeAll() = 0;
};

} // namespace av

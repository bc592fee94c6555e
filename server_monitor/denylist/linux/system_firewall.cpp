/*
 * Supplies the firewall filter on Linux: an nftables packet filter that is handed its own
 * library-backed command runner.
 */
#include "server_monitor/denylist/adapter/system_firewall.h"

#include "server_monitor/denylist/linux/lib_nftables.h"
#include "server_monitor/denylist/linux/nftables_packet_filter.h"

namespace av {

std::unique_ptr<FirewallFilter> systemFirewall() {
    return std::make_unique<NftablesPacketFilter>(std::make_unique<LibNftables>());
}

} // namespace av

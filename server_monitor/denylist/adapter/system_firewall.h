#pragma once
// The system's firewall under the deny list, made by the platform's folder. Without the right
// to change the firewall it is still made; its filters then fail.

#include "server_monitor/denylist/core/firewall_filter.h"

#include <memory>

namespace av {

std::unique_ptr<FirewallFilter> systemFirewall();

} // namespace av

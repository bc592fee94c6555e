#pragma once
// The snapshot's rows from the monitor's own tables: the listed connections, and a user event
// of the log list or a chat line as a line of the status.

#include "server_monitor/status/core/status_snapshot.h"
#include "server_monitor/traffic/core/connection_table.h"
#include "server_monitor/traffic/core/monitor_log.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace av {

// The connections the connection list shows, in its order, at `now`.
void fillStatusPlayers(const ConnectionTable& table, std::int64_t now,
                       std::vector<StatusPlayer>& players);
StatusEvent statusEventFrom(const EventRow& row, std::int64_t time);
StatusEvent statusChatLine(std::string_view text, std::int64_t time);

} // namespace av

#pragma once
// The answer to /history.json from the monitor's own history (see history_json.h): sessions
// found by the URL's parameters (the newest kHistoryJsonSessionsMax of them, the totals of all),
// or the players of each minute of the last 24 hours.

#include "common/clock.h"
#include "server_monitor/history/adapter/avmoni_history.h"
#include "server_monitor/status/core/history_json.h"

#include <cstddef>
#include <string_view>

namespace av {

inline constexpr std::size_t kHistoryJsonSessionsMax = 1000;

// `history` null: no history is kept (503).
HistoryJsonAnswer historyJsonAnswer(AvmoniHistory* history, const Clock& clock,
                                    std::string_view query);

} // namespace av

/*
 * Measures a session, giving 0 when its end precedes its login.
 */
#include "server_monitor/history/core/history_records.h"

#include <algorithm>

namespace av {

std::int64_t HistorySession::seconds(std::int64_t now) const {
    return std::max<std::int64_t>(0, logout.value_or(now) - login);
}

} // namespace av

/*
 * Counts the sessions online in each minute by noting only where each one starts and stops, then
 * adding up the changes. The cost grows with the sessions plus the minutes, not with their
 * product.
 */
#include "server_monitor/history/core/players_per_minute.h"

#include <algorithm>

namespace av {

std::int64_t minuteOf(std::int64_t time) {
    // The remainder of a negative time is negative, so it is raised to round down: -1 gives -60,
    // not 0.
    const std::int64_t rest = time % 60;
    return time - (rest < 0 ? rest + 60 : rest);
}

std::vector<MinutePlayers> playersPerMinute(std::span<const SessionSpan> sessions,
                                            std::int64_t now, int minutes) {
    std::vector<MinutePlayers> out;
    if (minutes <= 0)
        return out;
    const std::int64_t last = minuteOf(now);
    const std::int64_t first = last - static_cast<std::int64_t>(minutes - 1) * 60;
    // +1 at a session's first minute, -1 after its last: one pass adds them up.
    std::vector<int> change(static_cast<std::size_t>(minutes) + 1, 0);
    for (const SessionSpan& s : sessions) {
        // Cutting the end to `now` keeps the index below within `change`.
        const std::int64_t end = std::min(s.logout.value_or(now), now);
        if (end < first || s.login > now || end < s.login)
            continue;
        const std::int64_t from = std::max(minuteOf(s.login), first);
        const std::int64_t to = minuteOf(end);
        ++change[static_cast<std::size_t>((from - first) / 60)];
        // With `first` 0 and 3 minutes, a session from 70 to 130 adds 1 at index 1 and takes it
        // off at index 3, the spare last slot.
        --change[static_cast<std::size_t>((to - first) / 60 + 1)];
    }
    out.reserve(static_cast<std::size_t>(minutes));
    int players = 0;
    for (int i = 0; i < minutes; ++i) {
        players += change[static_cast<std::size_t>(i)];
        out.push_back({first + static_cast<std::int64_t>(i) * 60, players});
    }
    return out;
}

} // namespace av

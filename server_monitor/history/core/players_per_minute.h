#pragma once
// How many players were online in each minute of a span: a session counts in every minute it
// overlaps, from the minute of its login to the minute of its logout (or the last minute while
// it is open).

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace av {

inline constexpr int kPerMinuteMinutes = 24 * 60;

struct SessionSpan {
    std::int64_t login = 0;
    std::optional<std::int64_t> logout; // nullopt: still open
};

struct MinutePlayers {
    std::int64_t minuteStart = 0; // seconds since the epoch, a multiple of 60
    int players = 0;
    bool operator==(const MinutePlayers&) const = default;
};

// The start of the minute that holds `time`.
std::int64_t minuteOf(std::int64_t time);

// `minutes` entries, oldest first, the last one the minute of `now`.
std::vector<MinutePlayers> playersPerMinute(std::span<const SessionSpan> sessions,
                                            std::int64_t now, int minutes = kPerMinuteMinutes);

} // namespace av

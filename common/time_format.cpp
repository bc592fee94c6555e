#include "common/time_format.h"

#include "common/local_time.h"

#include <ctime>
#include <limits>

namespace av {

namespace {

bool localTm(std::int64_t epochSeconds, std::tm& out) {
    if (epochSeconds < std::numeric_limits<std::time_t>::min() ||
        epochSeconds > std::numeric_limits<std::time_t>::max())
        return false;
    const std::time_t t = static_cast<std::time_t>(epochSeconds);
    return localTimeOf(t, out);
}

} // namespace

std::string formatLocalTime(std::string_view pattern, std::int64_t epochSeconds) {
    std::tm tm{};
    if (!localTm(epochSeconds, tm))
        return {};
    const std::string format(pattern); // strftime needs a terminated pattern
    char buf[1024];
    // strftime returns 0 both for an empty result and for one that does not fit; either way
    // the answer is the empty text.
    const std::size_t n = std::strftime(buf, sizeof buf, format.c_str(), &tm);
    return std::string(buf, n);
}

std::optional<LocalTime> toLocalTime(std::int64_t epochSeconds) {
    std::tm tm{};
    if (!localTm(epochSeconds, tm))
        return std::nullopt;
    LocalTime t;
    t.year = tm.tm_year + 1900;
    t.month = tm.tm_mon + 1;
    t.day = tm.tm_mday;
    t.hour = tm.tm_hour;
    t.minute = tm.tm_min;
    t.second = tm.tm_sec;
    t.weekday = tm.tm_wday;
    return t;
}

} // namespace av

#include "server_monitor/supervision/core/restart_countdown.h"

#include "common/time_format.h"

namespace av {

namespace {

constexpr std::int64_t kSecondsPerDay = 24 * 3600;

std::optional<std::int64_t> earlier(std::optional<std::int64_t> a, std::int64_t b) {
    return a && *a <= b ? a : std::optional<std::int64_t>(b);
}

} // namespace

std::optional<std::int64_t> secondsToScheduledRestart(const ScheduleSettings& settings,
                                                      bool underControl, ControlTime lastStart,
                                                      std::int64_t now) {
    if (!underControl)
        return std::nullopt;
    std::optional<std::int64_t> left;
    if (settings.rebootAtInterval) {
        const std::int64_t since = controlTimeDifference(toControlTime(now), lastStart);
        left = std::max<std::int64_t>(0, std::int64_t{settings.rebootIntervalSec} + 1 - since);
    }
    if (const std::optional<LocalTime> local = toLocalTime(now)) {
        const std::int64_t secondOfDay = local->hour * 3600 + local->minute * 60 + local->second;
        for (const TimeOfDay& time : settings.schedule) {
            const std::int64_t at = time.hour * 3600 + time.minute * 60;
            // Within the minute of an entry its restart is under way: the next is a day away.
            const std::int64_t until =
                ((at - secondOfDay) % kSecondsPerDay + kSecondsPerDay) % kSecondsPerDay;
            left = earlier(left, until);
        }
    }
    return left;
}

std::optional<std::int64_t> RestartCountdown::tick(std::int64_t now,
                                                   std::optional<std::int64_t> secondsLeft) {
    if (!secondsLeft || *secondsLeft <= 0) {
        target_.reset();
        announced_ = std::numeric_limits<std::int64_t>::max();
        return std::nullopt;
    }
    const std::int64_t target = now + *secondsLeft;
    if (target_ != target) {
        target_ = target;
        announced_ = std::numeric_limits<std::int64_t>::max();
    }
    // The most urgent warning whose moment has come.
    std::optional<std::int64_t> due;
    for (std::int64_t warning : kCountdownWarningsSeconds) {
        if (*secondsLeft <= warning)
            due = warning;
    }
    if (!due || *due >= announced_)
        return std::nullopt;
    announced_ = *due;
    return secondsLeft;
}

std::string countdownMessage(std::string_view pattern, std::int64_t secondsLeft) {
    const std::string left = secondsLeft >= 60 ? std::to_string((secondsLeft + 30) / 60) + "分"
                                               : std::to_string(secondsLeft) + "秒";
    std::string text;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size()) {
            if (pattern[i + 1] == 't') {
                text += left;
                ++i;
                continue;
            }
            if (pattern[i + 1] == '%') {
                text += '%';
                ++i;
                continue;
            }
        }
        text += pattern[i];
    }
    return text;
}

} // namespace av

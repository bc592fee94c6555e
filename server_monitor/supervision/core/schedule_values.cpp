/*
 * Turns minutes into seconds, bounding them first, alike for negative input, so that the product
 * and the narrowing to int stay in range.
 */
#include "server_monitor/supervision/core/schedule_values.h"

#include <algorithm>
#include <limits>

namespace av::avmoni {

namespace {

constexpr int kSecondsPerMinute = 60;

} // namespace

int secondsFromMinutes(std::int64_t minutes) {
    const std::int64_t most = std::numeric_limits<int>::max() / kSecondsPerMinute;
    return static_cast<int>(std::clamp<std::int64_t>(minutes, -most, most) * kSecondsPerMinute);
}

} // namespace av::avmoni

#pragma once
// The G-limiter page "G リミッター" as the settings sheet edits it: the limits as signed G, the
// damage interval and the protocol version, and the ranges the page accepts.

#include "server_monitor/glimiter/core/g_limits.h"

#include <cstdint>

namespace av::avmoni {

// "G リミッター".
struct GlimitValues {
    bool enabled = false;    // Glimit
    double lowerLimit = 0.0; // G, negative as held (the page shows it without its sign); 0 = none
    double upperLimit = 0.0; // G; 0 = none
    std::uint32_t damageInterval = 0; // ms
    std::uint32_t avVersion = 0;      // NET-VERSION

    bool operator==(const GlimitValues&) const = default;
};

inline constexpr double kGLimitFieldMin = 0.0;
inline constexpr double kGLimitFieldMax = 300.0;
inline constexpr std::int64_t kDamageIntervalMax = 4294967295;
inline constexpr std::int64_t kAvVersionMax = 2147483647;

// Step 13 of the apply: the limits as the G limiter holds them: a non-zero upper limit at
// least 7, a non-zero lower limit at most -3.
GLimits limitsFrom(const GlimitValues& values);

} // namespace av::avmoni

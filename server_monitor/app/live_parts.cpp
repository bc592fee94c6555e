#include "server_monitor/app/live_parts.h"

namespace av {

namespace {

// The G limiter always charges one unit per damage interval.
constexpr std::int16_t kDamagePerInterval = 1;

} // namespace

bool LimiterControl::applySheetValues(const avmoni::GlimitValues& values, bool chatLog) {
    const GLimits limits = avmoni::limitsFrom(values);
    SetLimits(limits.lower, limits.upper);
    SetInterval(values.damageInterval, kDamagePerInterval);
    setChatLog(chatLog);
    const bool saved = SaveSettings();
    setVersion(values.avVersion);
    return saved;
}

} // namespace av

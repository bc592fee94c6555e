#include "server_monitor/glimiter/core/g_check.h"

#include "protocol/core/message_layouts.h"
#include "protocol/core/messages.h"

#include <algorithm>
#include <limits>

namespace av {

namespace {

// The G limiter takes versions 0 to 3 as the version-3 layout (B) and 4 and 5 as layout A; a
// later version has no G that it reads.
std::optional<FlightStateLayout> layoutOf(std::uint16_t version) {
    if (version <= 3)
        return FlightStateLayout::B;
    if (version <= 5)
        return FlightStateLayout::A;
    return std::nullopt;
}

void countSample(WatchRecord& record) {
    if (record.samples < std::numeric_limits<std::uint32_t>::max())
        ++record.samples;
}

// Charges the whole intervals that have passed since `since` and moves `since` past them.
// An interval of 0 (changed while the aircraft was being charged) cannot be divided by; it
// means destruction, as it does for a fresh crossing.
std::uint16_t charge(WatchRecord& record, std::optional<std::uint32_t>& since, std::uint32_t nowMs,
                     bool backInside) {
    if (record.damageInterval == 0) {
        since.reset();
        return kDestroyDamage;
    }
    const std::uint32_t n = (nowMs - *since) / record.damageInterval;
    *since += n * record.damageInterval;
    if (backInside)
        since.reset();
    const std::uint64_t units =
        std::uint64_t{n} *
        static_cast<std::uint64_t>(std::max<std::int16_t>(record.damagePerInterval, 0));
    return static_cast<std::uint16_t>(std::min<std::uint64_t>(units, kMaxChargedDamage));
}

// A fresh crossing: one unit now and the interval starts, or destruction with interval 0.
std::uint16_t cross(WatchRecord& record, std::optional<std::uint32_t>& since, std::uint32_t nowMs) {
    if (record.damageInterval == 0)
        return kDestroyDamage;
    since = nowMs;
    const std::int16_t units = std::clamp<std::int16_t>(
        record.damagePerInterval, 0, static_cast<std::int16_t>(kMaxChargedDamage));
    return static_cast<std::uint16_t>(units);
}

} // namespace

std::optional<double> readLoadFactor(ByteView payload) {
    const auto version = readField(payload, FlightStateHeadLayout::kLayoutVersion);
    if (!version)
        return std::nullopt;
    const auto layout = layoutOf(*version);
    if (!layout)
        return std::nullopt;
    // Only the G field has to be there, not the whole layout.
    if (*layout == FlightStateLayout::B) {
        const auto hundredths = readField(payload, FlightStateBLayout::kG);
        if (!hundredths)
            return std::nullopt;
        return *hundredths / 100.0;
    }
    const auto tenths = readField(payload, FlightStateALayout::kG);
    if (!tenths)
        return std::nullopt;
    return *tenths / 10.0;
}

std::uint16_t checkWatchRecord(WatchRecord& record, double g, std::uint32_t nowMs) {
    std::uint16_t damage = 0;
    if (record.samples < kUnjudgedSamples) {
        // counted below
    } else if (record.aboveSince) {
        damage = charge(record, record.aboveSince, nowMs, g < record.upperLimit);
    } else if (record.belowSince) {
        damage = charge(record, record.belowSince, nowMs, g > record.lowerLimit);
    } else if (record.upperLimit > 0.0 && g > record.upperLimit) {
        damage = cross(record, record.aboveSince, nowMs);
    } else if (record.lowerLimit < 0.0 && g < record.lowerLimit) {
        damage = cross(record, record.belowSince, nowMs);
    }
    countSample(record);
    return damage;
}

} // namespace av

#pragma once
// The G limiter's judgement of one aircraft: its watch record, the load factor read from a
// flight state, and the check that turns a reading into damage.
//
// An aircraft that crosses a limit is charged one unit at once and then one unit for each whole
// damage interval it stays at or beyond that limit; it stops being charged once a reading is
// back inside. With an interval of 0 it is instead marked for destruction. The first readings
// of every aircraft are never judged: they come while it sits on the runway or spawns.

#include "common/byte_order.h"

#include <cstdint>
#include <optional>

namespace av {

// Readings that are counted but never judged.
inline constexpr std::uint32_t kUnjudgedSamples = 30;
// The damage value that destroys an aircraft at once.
inline constexpr std::uint16_t kDestroyDamage = 32767;
// The largest charge sent as a count of units; a larger count is sent as this, since the next
// value means destruction.
inline constexpr std::uint16_t kMaxChargedDamage = 32766;

struct WatchRecord {
    std::uint32_t objectId = 0;
    double upperLimit = 0.0; // G; 0 = none
    double lowerLimit = 0.0; // G; 0 = none
    // Start (on the millisecond clock) of the interval not yet charged while the aircraft is
    // beyond that limit; empty while it is not. An optional rather than 0 for "not beyond", so
    // that a crossing at the clock reading 0 is not lost.
    std::optional<std::uint32_t> aboveSince;
    std::optional<std::uint32_t> belowSince;
    std::uint32_t samples = 0; // readings seen, saturating
    std::int16_t damagePerInterval = 1;
    std::uint32_t damageInterval = 1; // ms; 0 = destroy at once
};

// The load factor of a flight state's payload by its layout version: versions 0 to 3 carry it
// as layout B does (hundredths of a G), versions 4 and 5 as layout A does (tenths). Empty for a
// later version or a payload too short for the field. The raw value is divided rather than
// multiplied by 0.1 or 0.01: multiplication gives 7.000000000000001 for 70 tenths, which would
// put an aircraft flying exactly at a limit beyond it.
std::optional<double> readLoadFactor(ByteView payload);

// Judges one reading at `nowMs` and updates the record. The result is the damage to send: 0 for
// none, 1 to kMaxChargedDamage units, or kDestroyDamage.
std::uint16_t checkWatchRecord(WatchRecord& record, double g, std::uint32_t nowMs);

} // namespace av

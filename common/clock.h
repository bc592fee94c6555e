#pragma once
// The one source of time for the core: wall-clock seconds for schedules, logs and day changes,
// and a wrapping 32-bit millisecond counter for short intervals. Core code receives a Clock
// and never reads the system time by itself, so tests can drive time by hand.

#include <atomic>
#include <cstdint>

namespace av {

// Capture times are microseconds since the Unix epoch.
inline constexpr std::int64_t kMicrosPerSecond = 1'000'000;
inline constexpr std::int64_t kMicrosPerMillisecond = 1'000;

class Clock {
public:
    virtual ~Clock() = default;

    // Seconds since the Unix epoch (UTC).
    virtual std::int64_t nowSeconds() const = 0;

    // Milliseconds from an arbitrary start, wrapping at 2^32 (about 49.7 days). Compare two
    // readings only by their unsigned difference.
    virtual std::uint32_t milliseconds() const = 0;
};

// The real time: the system clock for seconds, the monotonic clock for milliseconds, so that
// setting the wall clock never disturbs interval measurements.
class SystemClock final : public Clock {
public:
    std::int64_t nowSeconds() const override;
    std::uint32_t milliseconds() const override;
};

// Time set by hand. The two readings are independent: advancing one leaves the other alone.
// Safe to read from one thread while another sets it.
class ManualClock final : public Clock {
public:
    explicit ManualClock(std::int64_t seconds = 0, std::uint32_t milliseconds = 0)
        : seconds_(seconds), ms_(milliseconds) {}

    std::int64_t nowSeconds() const override { return seconds_.load(); }
    std::uint32_t milliseconds() const override { return ms_.load(); }

    void setSeconds(std::int64_t seconds) { seconds_.store(seconds); }
    void advanceSeconds(std::int64_t delta) { seconds_.fetch_add(delta); }
    void setMilliseconds(std::uint32_t ms) { ms_.store(ms); }
    // Unsigned arithmetic: the counter wraps past 0xFFFFFFFF as the real one does.
    void advanceMilliseconds(std::uint32_t delta) { ms_.fetch_add(delta); }

private:
    std::atomic<std::int64_t> seconds_;
    std::atomic<std::uint32_t> ms_;
};

} // namespace av

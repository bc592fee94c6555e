#pragma once
// The clock of a capture replay: it reads the capture time of the datagram being handled
// (or of the timer being run), so that logs, expiries and periodic work follow the capture
// and a replay gives the same results however fast it runs.

#include "common/clock.h"

#include <atomic>
#include <cstdint>

namespace av {

// Division rounding towards minus infinity, so that capture times before 1970 keep their
// second and millisecond.
constexpr std::int64_t floorDivide(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

class ReplayClock final : public Clock {
public:
    // Microseconds since the Unix epoch, as the capture stamps its datagrams.
    void set(std::int64_t micros) { micros_.store(micros); }
    std::int64_t micros() const { return micros_.load(); }

    // Whole seconds, rounded down (also before 1970).
    std::int64_t nowSeconds() const override {
        return floorDivide(micros_.load(), kMicrosPerSecond);
    }
    // The capture's milliseconds, wrapping as the live counter does.
    std::uint32_t milliseconds() const override {
        return static_cast<std::uint32_t>(floorDivide(micros_.load(), kMicrosPerMillisecond));
    }

private:
    std::atomic<std::int64_t> micros_{0};
};

} // namespace av

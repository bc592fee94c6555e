#pragma once
// The clock of a capture replay: it reads the capture time of the datagram being handled
// (or of the timer being run), so that logs, expiries and periodic work follow the capture
// and a replay gives the same results however fast it runs.

#include "common/clock.h"

#include <atomic>
#include <cstdint>

namespace av {

class ReplayClock final : public Clock {
public:
    // Microseconds since the Unix epoch, as the capture stamps its datagrams.
    void set(std::int64_t micros) { micros_.store(micros); }
    std::int64_t micros() const { return micros_.load(); }

    // Whole seconds, rounded down (also before 1970).
    std::int64_t nowSeconds() const override {
        const std::int64_t us = micros_.load();
        return us >= 0 ? us / 1'000'000 : -((-us + 999'999) / 1'000'000);
    }
    // The capture's milliseconds, wrapping as the live counter does.
    std::uint32_t milliseconds() const override {
        const std::int64_t us = micros_.load();
        const std::int64_t ms = us >= 0 ? us / 1000 : -((-us + 999) / 1000);
        return static_cast<std::uint32_t>(ms);
    }

private:
    std::atomic<std::int64_t> micros_{0};
};

} // namespace av

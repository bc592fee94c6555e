#pragma once
// The capture time of a replay, the same for both programs: the datagrams of a capture file
// are handed in in file order; the first one starts the replay, work that fell due since the
// previous datagram runs before each one, and each is handled with the clock at its own
// timestamp, so a replay gives the same results however fast it runs. --exit-after ends it in
// capture time.

#include "common/byte_order.h"
#include "common/clock.h"
#include "console/core/replay_clock.h"

#include <cstdint>
#include <optional>

namespace av {

// What a program does as the capture's time goes on.
class ReplayProgram {
public:
    virtual ~ReplayProgram() = default;
    // The first datagram's time, before anything else happens at it.
    virtual void replayStarted(std::int64_t micros) = 0;
    // Runs the work due up to a datagram at `micros` (periodic status, refresh timers); the
    // clock is still at the previous datagram's time.
    virtual void runDueWork(std::int64_t micros) = 0;
    // One datagram, with the clock at its timestamp.
    virtual void handleDatagram(ByteView datagram, std::int64_t micros) = 0;
};

// Where a replay ends: at the first datagram `afterMicros` or more of capture time after the
// first one, the time between them counted in whole steps of `stepMicros`.
struct ReplayLimit {
    std::int64_t afterMicros = 0;
    std::int64_t stepMicros = 1;

    static constexpr ReplayLimit after(std::int64_t micros) { return {micros, 1}; }
    // Counted in the second boundaries passed, as a status built once a second counts them.
    static constexpr ReplayLimit afterWholeSeconds(std::int64_t seconds) {
        return {seconds * kMicrosPerSecond, kMicrosPerSecond};
    }
};

class ReplayDriver {
public:
    // The clock and the program must outlive the driver.
    ReplayDriver(ReplayClock& clock, ReplayProgram& program,
                 std::optional<ReplayLimit> limit = std::nullopt);

    // The next datagram of the capture. False once the limit is reached: neither it nor any
    // datagram after it is handled.
    bool deliver(ByteView datagram, std::int64_t micros);

    bool started() const { return started_; }
    bool limitReached() const { return limitReached_; }

private:
    ReplayClock& clock_;
    ReplayProgram& program_;
    std::optional<ReplayLimit> limit_;
    bool started_ = false;
    bool limitReached_ = false;
    std::int64_t firstStep_ = 0;
};

} // namespace av

/*
 * Passes datagrams on to the program until the limit trips; the trip latches, so a later call is
 * refused even if its timestamp is earlier.
 */
#include "console/core/replay_driver.h"

namespace av {

ReplayDriver::ReplayDriver(ReplayClock& clock, ReplayProgram& program,
                           std::optional<ReplayLimit> limit)
    : clock_(clock), program_(program), limit_(limit) {}

bool ReplayDriver::deliver(ByteView datagram, std::int64_t micros) {
    if (limitReached_)
        return false;
    if (!started_) {
        started_ = true;
        if (limit_)
            firstStep_ = floorDivide(micros, limit_->stepMicros);
        program_.replayStarted(micros);
    }
    // With one-second steps, a start at 10.9 s and a limit of 2 s, the datagram at 12.0 s ends it:
    // 12 - 10 >= 2.
    if (limit_ && floorDivide(micros, limit_->stepMicros) - firstStep_ >=
                      limit_->afterMicros / limit_->stepMicros) {
        limitReached_ = true;
        return false;
    }
    program_.runDueWork(micros);
    clock_.set(micros);
    program_.handleDatagram(datagram, micros);
    return true;
}

} // namespace av

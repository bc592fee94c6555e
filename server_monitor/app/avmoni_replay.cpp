#include "server_monitor/app/avmoni_replay.h"

#include "console/adapter/replay_file.h"
#include "server_monitor/app/cavmoniapp.h"

namespace av {

AvmoniReplay::AvmoniReplay(CAvmoniApp& app, ReplayClock& clock) : app_(app), clock_(clock) {}

ReplayOutcome AvmoniReplay::run(const std::filesystem::path& file,
                                std::optional<long long> stopAfterSeconds, std::string& error) {
    ReplayFile replay;
    if (!replay.open(file, error))
        return ReplayOutcome::Unreadable;
    std::optional<ReplayLimit> limit;
    if (stopAfterSeconds)
        limit = ReplayLimit::afterWholeSeconds(*stopAfterSeconds);
    ReplayDriver driver(clock_, *this, limit);
    const ReplayFile::Outcome outcome = replay.run(driver, error);
    // The final status, at the time of the last datagram handled.
    app_.tickStatus();
    return outcome == ReplayFile::Outcome::Damaged ? ReplayOutcome::Damaged
                                                   : ReplayOutcome::Finished;
}

void AvmoniReplay::replayStarted(std::int64_t micros) {
    lastTickSecond_ = floorDivide(micros, kMicrosPerSecond);
    // Rates start at the first datagram, not at the clock's zero.
    clock_.set(micros);
    app_.setStatusBaseline();
}

void AvmoniReplay::runDueWork(std::int64_t micros) {
    const std::int64_t second = floorDivide(micros, kMicrosPerSecond);
    if (second > lastTickSecond_) {
        // One tick at the whole second just passed, however many seconds lay between.
        clock_.set(second * kMicrosPerSecond);
        app_.tickStatus();
        lastTickSecond_ = second;
    }
}

void AvmoniReplay::handleDatagram(ByteView datagram, std::int64_t /*micros*/) {
    app_.handleDatagram(datagram);
}

} // namespace av

#include "server_monitor/app/avmoni_replay.h"

#include "capture/pcap/console_stop_signals.h"
#include "capture/pcap/pcap_replay.h"
#include "capture/pcap/vector_state.h"
#include "server_monitor/app/cavmoniapp.h"

namespace av {

namespace {

constexpr std::int64_t kMicrosPerSecond = 1000000;

} // namespace

AvmoniReplay::AvmoniReplay(CAvmoniApp& app, ReplayClock& clock) : app_(app), clock_(clock) {}

ReplayOutcome AvmoniReplay::run(const std::filesystem::path& file,
                                std::optional<long long> stopAfterSeconds, std::string& error) {
    PcapReplay replay;
    if (!replay.open(file)) {
        error = replay.error();
        return ReplayOutcome::Unreadable;
    }
    stopAfter_ = stopAfterSeconds;
    clearUpperVectorState(); // the setting up may have left it dirty
    ReplayStep step = ReplayStep::Delivered;
    while (!stopped_ && !ConsoleStopSignals::requested() &&
           (step = replay.deliverNext(*this)) == ReplayStep::Delivered) {
    }
    // The final status, at the time of the last datagram handled.
    app_.tickStatus();
    if (step == ReplayStep::Failed) {
        error = replay.error();
        return ReplayOutcome::Damaged;
    }
    return ReplayOutcome::Finished;
}

void AvmoniReplay::onDatagram(ByteView datagram, std::int64_t timestampMicros) {
    const std::int64_t second = floorDivide(timestampMicros, kMicrosPerSecond);
    if (!started_) {
        started_ = true;
        firstSecond_ = second;
        lastTickSecond_ = second;
        // Rates start at the first datagram, not at the clock's zero.
        clock_.set(timestampMicros);
        app_.setStatusBaseline();
    }
    if (stopAfter_ && second - firstSecond_ >= *stopAfter_) {
        stopped_ = true;
        return;
    }
    if (second > lastTickSecond_) {
        // One tick at the whole second just passed, however many seconds lay between.
        clock_.set(second * kMicrosPerSecond);
        app_.tickStatus();
        lastTickSecond_ = second;
    }
    clock_.set(timestampMicros);
    app_.handleDatagram(datagram);
}

} // namespace av

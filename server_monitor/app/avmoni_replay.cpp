#include "server_monitor/app/avmoni_replay.h"

#include "capture/pcap/console_stop_signals.h"
#include "capture/pcap/pcap_replay.h"
#include "server_monitor/app/cavmoniapp.h"
#include "capture/pcap/vector_state.h"

namespace av {

namespace {

constexpr std::int64_t kMicrosPerSecond = 1000000;
constexpr std::int64_t kMicrosPerMs = 1000;

// Rounds towards minus infinity, so times before 1970 keep their second.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

} // namespace

AvmoniReplay::AvmoniReplay(CAvmoniApp& app, ManualClock& clock) : app_(app), clock_(clock) {}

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

void AvmoniReplay::setClock(std::int64_t micros) {
    clock_.setSeconds(floorDiv(micros, kMicrosPerSecond));
    // The millisecond clock wraps at 2^32 like the live one.
    clock_.setMilliseconds(static_cast<std::uint32_t>(floorDiv(micros, kMicrosPerMs)));
}

void AvmoniReplay::onDatagram(ByteView datagram, std::int64_t timestampMicros) {
    const std::int64_t second = floorDiv(timestampMicros, kMicrosPerSecond);
    if (!started_) {
        started_ = true;
        firstSecond_ = second;
        lastTickSecond_ = second;
        // Rates start at the first datagram, not at the clock's zero.
        setClock(timestampMicros);
        app_.setStatusBaseline();
    }
    if (stopAfter_ && second - firstSecond_ >= *stopAfter_) {
        stopped_ = true;
        return;
    }
    if (second > lastTickSecond_) {
        // One tick at the whole second just passed, however many seconds lay between.
        setClock(second * kMicrosPerSecond);
        app_.tickStatus();
        lastTickSecond_ = second;
    }
    setClock(timestampMicros);
    app_.handleDatagram(datagram);
}

} // namespace av

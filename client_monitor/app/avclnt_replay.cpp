#include "client_monitor/app/avclnt_replay.h"

#include "capture/pcap/console_stop_signals.h"
#include "capture/pcap/vector_state.h"
#include "client_monitor/app/cavclntapp.h"

#include <algorithm>

namespace av {

namespace {

constexpr std::int64_t kMicrosPerMs = 1000;
constexpr std::int64_t kMicrosPerSecond = 1000000;

} // namespace

AvclntReplay::AvclntReplay(CAvclntApp& app, ReplayClock& clock) : app_(app), clock_(clock) {}

bool AvclntReplay::open(const std::filesystem::path& file, std::string& error) {
    if (replay_.open(file))
        return true;
    error = replay_.error();
    return false;
}

void AvclntReplay::windowOpened(ConnectionView& view) {
    Timer t;
    t.view = view.id();
    t.intervalMicros =
        std::max<std::int64_t>(view.settings().redrawInterval, kMinRefreshMs) * kMicrosPerMs;
    if (started_) {
        t.dueMicros = clock_.micros() + t.intervalMicros;
        t.started = true;
    }
    timers_.push_back(t);
}

void AvclntReplay::windowClosing(ConnectionView& view) {
    std::erase_if(timers_, [&](const Timer& t) { return t.view == view.id(); });
}

AvclntReplay::Outcome AvclntReplay::run(std::optional<std::int64_t> stopAfterMs,
                                        std::string& error) {
    if (stopAfterMs)
        stopAfterMicros_ = *stopAfterMs * kMicrosPerMs;
    clearUpperVectorState(); // the setting up may have left it dirty
    ReplayStep step = ReplayStep::Delivered;
    while (!stopped_ && !ConsoleStopSignals::requested() &&
           (step = replay_.deliverNext(*this)) == ReplayStep::Delivered) {
    }
    if (ConsoleStopSignals::requested())
        return Outcome::Stopped;
    if (step == ReplayStep::Failed) {
        error = replay_.error();
        return Outcome::Damaged;
    }
    return Outcome::Finished;
}

void AvclntReplay::runTimers(std::int64_t micros) {
    for (;;) {
        auto next = timers_.end();
        for (auto it = timers_.begin(); it != timers_.end(); ++it) {
            if (it->started && it->dueMicros <= micros &&
                (next == timers_.end() || it->dueMicros < next->dueMicros))
                next = it;
        }
        if (next == timers_.end())
            return;
        const std::int64_t due = next->dueMicros;
        ConnectionView* view = app_.views().find(next->view);
        if (!view) {
            timers_.erase(next);
            continue;
        }
        clock_.set(due);
        view->refresh(clock_.nowSeconds());
        // Between two datagrams nothing changes within one second (expiry counts whole
        // seconds), so the refreshes due later in this second and before the next datagram
        // would repeat this one: skip them.
        std::int64_t nextDue = due + next->intervalMicros;
        const std::int64_t secondEnd =
            (floorDivide(due, kMicrosPerSecond) + 1) * kMicrosPerSecond - 1;
        const std::int64_t limit = std::min(secondEnd, micros);
        if (nextDue <= limit)
            nextDue = due + ((limit - due) / next->intervalMicros + 1) * next->intervalMicros;
        next->dueMicros = nextDue;
    }
}

void AvclntReplay::onDatagram(ByteView datagram, std::int64_t timestampMicros) {
    if (!started_) {
        started_ = true;
        firstMicros_ = timestampMicros;
        for (Timer& t : timers_) {
            t.dueMicros = timestampMicros + t.intervalMicros;
            t.started = true;
        }
    }
    if (stopAfterMicros_ && timestampMicros - firstMicros_ >= *stopAfterMicros_) {
        stopped_ = true;
        return;
    }
    runTimers(timestampMicros);
    clock_.set(timestampMicros);
    app_.onDatagram(datagram, timestampMicros);
}

} // namespace av

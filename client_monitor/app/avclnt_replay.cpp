#include "client_monitor/app/avclnt_replay.h"

#include "client_monitor/app/cavclntapp.h"
#include "client_monitor/core/aircraft_table.h"

#include <algorithm>

namespace av {

AvclntReplay::AvclntReplay(CAvclntApp& app, ReplayClock& clock) : app_(app), clock_(clock) {}

bool AvclntReplay::open(const std::filesystem::path& file, std::string& error) {
    return file_.open(file, error);
}

void AvclntReplay::windowOpened(ConnectionView& view) {
    Timer t;
    t.view = view.id();
    t.intervalMicros = std::max<std::int64_t>(view.settings().redrawInterval, kMinRefreshMs) *
                       kMicrosPerMillisecond;
    if (started_) {
        t.dueMicros = clock_.micros() + t.intervalMicros;
        t.started = true;
    }
    timers_.push_back(t);
}

void AvclntReplay::windowClosing(ConnectionView& view) {
    std::erase_if(timers_, [&](const Timer& t) { return t.view == view.id(); });
}

ReplayFile::Outcome AvclntReplay::run(std::optional<std::int64_t> stopAfterMs, std::string& error) {
    std::optional<ReplayLimit> limit;
    if (stopAfterMs)
        limit = ReplayLimit::after(*stopAfterMs * kMicrosPerMillisecond);
    ReplayDriver driver(clock_, *this, limit);
    return file_.run(driver, error);
}

void AvclntReplay::runDueWork(std::int64_t micros) {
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
        // would repeat this one: skip them. Once every aircraft seen so far is past its expiry,
        // all of them up to the next datagram would: a long pause (or a damaged timestamp
        // decades ahead) costs one refresh, not one per second.
        std::int64_t nextDue = due + next->intervalMicros;
        const bool allExpired =
            latestDatagram_ &&
            floorDivide(due, kMicrosPerSecond) - floorDivide(*latestDatagram_, kMicrosPerSecond) >
                AircraftTable::kExpirySeconds;
        const std::int64_t secondEnd =
            (floorDivide(due, kMicrosPerSecond) + 1) * kMicrosPerSecond - 1;
        const std::int64_t limit = allExpired ? micros : std::min(secondEnd, micros);
        if (nextDue <= limit)
            nextDue = due + ((limit - due) / next->intervalMicros + 1) * next->intervalMicros;
        next->dueMicros = nextDue;
    }
}

void AvclntReplay::replayStarted(std::int64_t micros) {
    started_ = true;
    for (Timer& t : timers_) {
        t.dueMicros = micros + t.intervalMicros;
        t.started = true;
    }
}

void AvclntReplay::handleDatagram(ByteView datagram, std::int64_t micros) {
    // A damaged capture may go back in time; expiry waits for the latest update.
    latestDatagram_ = latestDatagram_ ? std::max(*latestDatagram_, micros) : micros;
    app_.onDatagram(datagram, micros);
}

} // namespace av

#include "client_monitor/app/avclnt_replay.h"

#include "client_monitor/app/cavclntapp.h"

#include <algorithm>

namespace av {

AvclntReplay::AvclntReplay(CAvclntApp& app, ReplayClock& clock) : app_(app), clock_(clock) {}

bool AvclntReplay::open(const std::filesystem::path& file, std::string& error) {
    return file_.open(file, error);
}

void AvclntReplay::windowOpened(const ConnectionView& view) {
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

void AvclntReplay::windowClosing(const ConnectionView& view) {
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
        const ConnectionView* view = app_.views().find(next->view);
        if (!view) {
            timers_.erase(next);
            continue;
        }
        clock_.set(due);
        app_.refreshConnectionWindow(next->view, clock_.nowSeconds());
        // Between two datagrams a refresh changes the list only when an aircraft expires, at
        // whole seconds: the refreshes due before the next such second (or the next datagram)
        // would repeat this one, so skip them. A long pause, or a damaged timestamp decades
        // away, costs a few refreshes, not one per second.
        std::int64_t nextDue = due + next->intervalMicros;
        std::int64_t limit = micros;
        if (const auto expiry = view->aircraft().nextExpiry(view->settings().displaySelf))
            limit = std::min(limit, *expiry * kMicrosPerSecond - 1);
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
    app_.onDatagram(datagram, micros);
}

} // namespace av

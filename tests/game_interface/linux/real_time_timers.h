#pragma once
// A window's timers run in real time by a test: each started timer fires at its period and
// goes to the code under test, as the window's timer handler would hand it on.

#include <chrono>
#include <functional>
#include <map>
#include <thread>
#include <vector>

namespace av::test {

template <typename Id> class RealTimeTimers {
public:
    using Clock = std::chrono::steady_clock;

    // Starting a running timer restarts it with the new period.
    void start(Id id, int periodMs) {
        timers_[id] = {periodMs, Clock::now() + std::chrono::milliseconds(periodMs)};
    }
    void stop(Id id) { timers_.erase(id); }
    bool running(Id id) const { return timers_.contains(id); }

    // Fires the timers as they fall due, each through `fire`, until `done` holds (true) or
    // `limit` passes (false).
    bool runUntil(const std::function<void(Id)>& fire, const std::function<bool()>& done,
                  std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        const auto end = Clock::now() + limit;
        for (;;) {
            if (done())
                return true;
            const auto now = Clock::now();
            if (now >= end)
                return false;
            std::vector<Id> due;
            for (auto& [id, entry] : timers_) {
                if (entry.due <= now) {
                    due.push_back(id);
                    entry.due = now + std::chrono::milliseconds(entry.period);
                }
            }
            for (Id id : due) {
                ++fired[id];
                fire(id);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    // How often each timer has fired.
    std::map<Id, int> fired;

private:
    struct Entry {
        int period;
        Clock::time_point due;
    };
    std::map<Id, Entry> timers_;
};

} // namespace av::test

#pragma once
// The owner's side of the server control for tests against real windows: the main window's
// timers run in real time, the event-log and error-log lines kept in memory.

#include "server_monitor/supervision/core/server_control.h"

#include "real_time_timers.h"

#include <chrono>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace av::test {

// The main window's timers, run in real time by the test: each fires at its period and is
// handed to the server control, as the main window's timer handler does.
class RealTimers final : public ServerControlHost {
    RealTimeTimers<ControlTimer> timers_; // first: `fired` refers into it

public:
    void startTimer(ControlTimer timer, int periodMs) override { timers_.start(timer, periodMs); }
    void stopTimer(ControlTimer timer) override { timers_.stop(timer); }
    void setLaunchEnabled(bool) override {}
    void writeEventLog(std::string_view line) override { log.emplace_back(line); }
    void writeErrorLog(std::string_view line) override { errors.emplace_back(line); }
    void clearConnections() override {}

    bool running(ControlTimer timer) const { return timers_.running(timer); }

    // Fires the timers as they fall due until `done` holds (true) or `limit` passes (false).
    template <typename Done>
    bool runUntil(ServerControl& control, Done done,
                  std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        return timers_.runUntil([&](ControlTimer timer) { control.onTimer(timer); }, done, limit);
    }

    std::vector<std::string> log;
    std::vector<std::string> errors;
    std::map<ControlTimer, int>& fired = timers_.fired;
};

} // namespace av::test

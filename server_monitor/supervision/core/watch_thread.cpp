/*
 * Runs schedule passes on a thread of its own and passes their requests on to the main thread.
 * start() clears the stop flag and launches run(), which hands the clock's seconds to watch_ and
 * then sleeps in pause(). stop_ and passes_ are shared between threads and touched only under
 * mutex_; wake_ cuts a sleep short once stop() has set the flag.
 */
#include "server_monitor/supervision/core/watch_thread.h"

#include <chrono>
#include <system_error>

namespace av {

std::string watchThreadStartError(int errorNumber) {
    return "Cannot begin watching time thread. Error number=" + std::to_string(errorNumber);
}

// actions_ is declared before watch_, so it already exists when watch_ is constructed with it.
WatchThread::WatchThread(ServerControlState& state, const ScheduleSettingsStore& settings,
                         GameWindows& windows, const Clock& clock, WatchCommands& commands,
                         int restartPauseMs)
    : clock_(clock), commands_(commands), restartPauseMs_(restartPauseMs), actions_(*this),
      watch_(state, settings, windows, actions_) {}

WatchThread::~WatchThread() {
    stop();
}

std::optional<int> WatchThread::start() {
    if (thread_.joinable())
        return std::nullopt;
    {
        const std::lock_guard lock(mutex_);
        // Cleared before the thread exists, so a start after a stop runs again instead of leaving
        // at run()'s first check.
        stop_ = false;
    }
    try {
        thread_ = std::thread([this] { run(); });
    } catch (const std::system_error& error) {
        return error.code().value();
    }
    return std::nullopt;
}

void WatchThread::stop() {
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

std::uint64_t WatchThread::passes() const {
    const std::lock_guard lock(mutex_);
    return passes_;
}

// The predicate is tested before the wait and after each wake-up, so a stop set earlier gives
// false at once and a spurious wake-up does not shorten the wait.
bool WatchThread::pause(int milliseconds) {
    std::unique_lock lock(mutex_);
    return !wake_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return stop_; });
}

void WatchThread::run() {
    {
        const std::lock_guard lock(mutex_);
        if (stop_)
            return;
    }
    for (;;) {
        watch_.pass(clock_.nowSeconds());
        {
            const std::lock_guard lock(mutex_);
            ++passes_;
        }
        if (!pause(kWatchPassPeriodMs))
            return;
    }
}

void WatchThread::Actions::restartServer() {
    owner_.commands_.postTerminate();
    // At exit the launch is not asked for any more: the program is going away.
    if (owner_.pause(owner_.restartPauseMs_))
        owner_.commands_.postLaunch();
}

void WatchThread::Actions::launchServer() {
    owner_.commands_.postLaunch();
}

void WatchThread::Actions::writeEventLog(std::string_view line) {
    owner_.commands_.writeEventLog(line);
}

} // namespace av

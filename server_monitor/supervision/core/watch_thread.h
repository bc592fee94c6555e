#pragma once
// The watch thread: one schedule pass a second from start-up to exit, whether or not a server
// is under control. It acts on the main thread only by asking it for commands, and on the game
// only through the window system.

#include "common/clock.h"
#include "server_monitor/supervision/core/schedule_watch.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace av {

inline constexpr int kWatchPassPeriodMs = 1000;
// Between the terminate and the launch of a scheduled restart.
inline constexpr int kRestartPauseMs = 3000;

// The error-log line when the thread cannot be started, with the system's error number.
std::string watchThreadStartError(int errorNumber);

// What the watch thread asks of the main thread. The calls come from the watch thread and must
// only queue the work (they never wait for it).
class WatchCommands {
public:
    virtual ~WatchCommands() = default;
    virtual void postTerminate() = 0; // command 32780
    virtual void postLaunch() = 0;    // command 32779
    // Through the locked event-log writer.
    virtual void writeEventLog(std::string_view line) = 0;
};

class WatchThread {
public:
    WatchThread(ServerControlState& state, const ScheduleSettingsStore& settings,
                GameWindows& windows, const Clock& clock, WatchCommands& commands,
                int restartPauseMs = kRestartPauseMs);
    // Stops the thread if it runs.
    ~WatchThread();

    WatchThread(const WatchThread&) = delete;
    WatchThread& operator=(const WatchThread&) = delete;

    // Nothing when it runs; the system's error number when it could not be started.
    std::optional<int> start();

    // Sets the stop flag and waits for the thread to end. A pause in progress (the second's
    // wait, or the wait between a restart's terminate and launch) ends at once.
    void stop();

    bool running() const { return thread_.joinable(); }

    // Passes completed so far (for tests and diagnostics).
    std::uint64_t passes() const;

private:
    class Actions final : public ScheduleActions {
    public:
        explicit Actions(WatchThread& owner) : owner_(owner) {}
        void restartServer() override;
        void launchServer() override;
        void writeEventLog(std::string_view line) override;

    private:
        WatchThread& owner_;
    };

    void run();
    // False when the stop flag was set before the time was up.
    bool pause(int milliseconds);

    const Clock& clock_;
    WatchCommands& commands_;
    const int restartPauseMs_;
    Actions actions_;
    ScheduleWatch watch_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::uint64_t passes_ = 0;
    std::thread thread_;
};

} // namespace av

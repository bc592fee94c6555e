#include "server_monitor/supervision/core/watch_thread.h"

#include "tests/server_monitor/fake_game_windows.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace av::test {
namespace {

// Records what the watch thread asks of the main thread and lets the test wait for it.
class RecordingCommands final : public WatchCommands {
public:
    void postTerminate() override { add("terminate"); }
    void postLaunch() override { add("launch"); }
    void writeEventLog(std::string_view line) override { add(std::string(line)); }

    // Waits (at most 10 s) until `count` requests have come.
    bool waitFor(std::size_t count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10),
                                 [&] { return requests_.size() >= count; });
    }
    std::vector<std::string> requests() const {
        const std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    void add(std::string request) {
        {
            const std::lock_guard lock(mutex_);
            requests_.push_back(std::move(request));
        }
        changed_.notify_all();
    }
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> requests_;
};

constexpr std::int64_t kNow = 1'203'465'600;

TEST(WatchThread, PassesUntilStoppedAndPostsDueKeys) {
    ManualClock clock(kNow);
    FakeGameWindows windows;
    ServerControlState state;
    state.underControl = true;
    state.gameWindow = 0x42;
    state.lastStartTime = toControlTime(kNow);
    state.lastResetTime = toControlTime(kNow);
    ScheduleSettings s;
    s.resetAtInterval = true;
    s.resetIntervalSec = 0; // due at the first pass that sees a second go by
    ScheduleSettingsStore settings(s);
    RecordingCommands commands;
    WatchThread thread(state, settings, windows, clock, commands);

    clock.advanceSeconds(1);
    ASSERT_EQ(thread.start(), std::nullopt);
    ASSERT_TRUE(commands.waitFor(1));
    thread.stop();
    EXPECT_FALSE(thread.running());
    EXPECT_GE(thread.passes(), 1u);
    EXPECT_EQ(commands.requests()[0], "Ground obj reconstruct");
    EXPECT_EQ(windows.posted()[0], keyPosted(0x42, KeystrokeKind::KeyDown, 'R'));
}

TEST(WatchThread, StoppingDuringARestartsPauseSkipsTheLaunch) {
    ManualClock clock(kNow);
    FakeGameWindows windows;
    ServerControlState state;
    state.underControl = true;
    state.lastStartTime = toControlTime(kNow - 100);
    state.lastResetTime = toControlTime(kNow - 100);
    ScheduleSettings s;
    s.rebootAtInterval = true;
    s.rebootIntervalSec = 10;
    ScheduleSettingsStore settings(s);
    RecordingCommands commands;
    // A pause far longer than the test, so only the stop can end it.
    WatchThread thread(state, settings, windows, clock, commands, 3'600'000);

    ASSERT_EQ(thread.start(), std::nullopt);
    ASSERT_TRUE(commands.waitFor(1));
    thread.stop();
    EXPECT_EQ(commands.requests(), (std::vector<std::string>{"terminate"}));
}

TEST(WatchThread, StopWithoutStartAndTwiceIsHarmless) {
    ManualClock clock(kNow);
    FakeGameWindows windows;
    ServerControlState state;
    ScheduleSettingsStore settings;
    RecordingCommands commands;
    WatchThread thread(state, settings, windows, clock, commands);
    thread.stop();
    ASSERT_EQ(thread.start(), std::nullopt);
    thread.stop();
    thread.stop();
    EXPECT_FALSE(thread.running());
}

TEST(WatchThread, StartErrorLine) {
    EXPECT_EQ(watchThreadStartError(11), "Cannot begin watching time thread. Error number=11");
}

} // namespace
} // namespace av::test

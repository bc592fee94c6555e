/*
 * Checks the limit on automatic restarts at three levels: the breaker alone with plain numbers as
 * times, ServerControl with fake windows and a manual clock, and ScheduleWatch bringing a held
 * server back at a fixed time. The control tests act out a crash by calling find() and then
 * crash(), which fire the control's timers by hand, so a series of crashes takes no real waiting.
 * A tripped breaker is then read from the control's state, the host's log lines and the list of
 * holds the host was told of.
 */
#include "server_monitor/supervision/core/crash_loop_breaker.h"

#include "server_monitor/supervision/core/schedule_watch.h"
#include "server_monitor/supervision/core/server_control.h"

#include "tests/common/local_epoch.h"
#include "tests/server_monitor/fake_game_windows.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace av::test {
namespace {

TEST(CrashLoopBreaker, CountsRestartsWithinTheWindowOnly) {
    struct Case {
        const char* name;
        bool enabled;
        int restarts;
        int minutes;
        // Each crash time pairs with the answer at the same position in the list below, so the two
        // must have the same length.
        std::vector<std::int64_t> crashes; // seconds from 0
        std::vector<bool> allowed;
    };
    // With 2 restarts in 1 minute and crashes at 0, 30 and 60, the first is 60 seconds old at the
    // third and no longer counts, so that restart is allowed. At 59 both earlier ones still count
    // and it is refused. In the tripped case the crash at 1000 is refused although the window has
    // long passed: time alone doesn't undo a trip.
    const std::vector<Case> cases{
        {"five in a minute, the sixth refused",
         true,
         5,
         10,
         {0, 10, 20, 30, 40, 50},
         {true, true, true, true, true, false}},
        {"the oldest leaves the window at exactly its length",
         true,
         2,
         1,
         {0, 30, 60},
         {true, true, true}},
        {"one second short of the window", true, 2, 1, {0, 30, 59}, {true, true, false}},
        {"once tripped, later crashes stay refused",
         true,
         1,
         1,
         {0, 10, 1000},
         {true, false, false}},
        {"off: every restart", false, 1, 1, {0, 1, 2, 3}, {true, true, true, true}},
        {"a count below 1 turns it off", true, 0, 10, {0, 1}, {true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CrashLoopBreaker breaker;
        breaker.configure(c.enabled, c.restarts, c.minutes);
        std::vector<bool> allowed;
        for (std::int64_t t : c.crashes)
            allowed.push_back(breaker.allowRestart(t));
        EXPECT_EQ(allowed, c.allowed);
    }
}

// The restarts at 0 and 1 are still inside the ten minutes at 3 and 4, so only the reset explains
// why those are allowed. The refusal at 5 shows that the configured limit survives the reset.
TEST(CrashLoopBreaker, ResetForgetsTheHistory) {
    CrashLoopBreaker breaker;
    breaker.configure(true, 2, 10);
    EXPECT_TRUE(breaker.allowRestart(0));
    EXPECT_TRUE(breaker.allowRestart(1));
    EXPECT_FALSE(breaker.allowRestart(2));
    EXPECT_TRUE(breaker.tripped());
    breaker.reset();
    EXPECT_FALSE(breaker.tripped());
    EXPECT_TRUE(breaker.allowRestart(3));
    EXPECT_TRUE(breaker.allowRestart(4));
    EXPECT_FALSE(breaker.allowRestart(5));
}

constexpr std::int64_t kStart = 1'203'465'600;

class CrashLoopControlTest : public ::testing::Test {
protected:
    // Five restarts within ten minutes apply unless a test configures the breaker again.
    CrashLoopControlTest() {
        ServerSettings s;
        s.folderPath = "/games/AVIORA";
        s.checkRunning = true;
        control.applySettings(s);
        control.configureBreaker(true, 5, 10);
    }

    // The launched server's window appears and is found.
    WindowId find() {
        // The window is given to the process launched last, so each call follows a launch or a
        // restart. It must come before crash(), which removes the window the control has found.
        const WindowId window = windows.addMainWindow(windows.lastPid(), "AVIORAWINDOW");
        control.onTimer(ControlTimer::FindWindow);
        return window;
    }

    // The server's window vanishes and the check-alive duty notices.
    void crash() {
        // The ten seconds pass before the check, so crashes in a row are seen ten seconds apart,
        // well inside a ten-minute window.
        windows.removeWindow(control.gameWindow());
        clock.advanceSeconds(10);
        control.onTimer(ControlTimer::CheckAlive);
    }

    // Only whole lines that match exactly are counted.
    long count(std::string_view line) const {
        return std::count(host.log.begin(), host.log.end(), std::string(line));
    }

    // The control is built from the three members above it, so it must stay declared last: it is
    // then created after them and destroyed before them.
    ManualClock clock{kStart};
    FakeGameWindows windows;
    RecordingHost host;
    ServerControl control{windows, clock, host};
};

TEST_F(CrashLoopControlTest, SixthCrashInAMinuteIsNotRestartedAndSaysWhyOnce) {
    ASSERT_TRUE(control.launch());
    // The first five crashes use up the five restarts, each giving a new server for the next
    // find(). The sixth is refused, which leaves six launches in all.
    for (int i = 0; i < 6; ++i) {
        find();
        crash();
    }
    EXPECT_EQ(windows.launches().size(), 6u) << "the first launch and five restarts";
    EXPECT_FALSE(control.underControl());
    EXPECT_TRUE(control.state().restartsHeld.load());
    EXPECT_EQ(count(crashLoopLine(5, 10)), 1);
    EXPECT_EQ(host.log.back(), crashLoopLine(5, 10));
    EXPECT_EQ(host.holds, std::vector<bool>{true});
}

TEST_F(CrashLoopControlTest, UsersOwnTerminateIsNotACrash) {
    // Five crashes, then the user stops and starts the server many times: none of it counts.
    ASSERT_TRUE(control.launch());
    // Four crashes leave one of the five restarts unused. If even one of the ten terminations
    // below were added to them, the last crash would be refused.
    for (int i = 0; i < 4; ++i) {
        find();
        crash();
    }
    for (int i = 0; i < 10; ++i) {
        find();
        control.terminate();
        ASSERT_TRUE(control.launch());
    }
    find();
    crash();
    EXPECT_TRUE(control.underControl()) << "the user's launch starts the count afresh";
    EXPECT_FALSE(control.state().restartsHeld.load());
    EXPECT_EQ(count(crashLoopLine(5, 10)), 0);
}

TEST_F(CrashLoopControlTest, UsersLaunchReleasesTheHold) {
    // With a limit of one, the first crash is restarted and the second sets the hold.
    control.configureBreaker(true, 1, 10);
    ASSERT_TRUE(control.launch());
    find();
    crash();
    find();
    crash();
    ASSERT_TRUE(control.state().restartsHeld.load());
    EXPECT_TRUE(control.launch());
    EXPECT_FALSE(control.state().restartsHeld.load());
    EXPECT_EQ(host.holds, (std::vector<bool>{true, false}));
    // The earlier crashes are only seconds old, so this restart is possible only because the
    // user's launch cleared the count along with the hold.
    find();
    crash();
    EXPECT_TRUE(control.underControl()) << "one restart is allowed again";
}

TEST_F(CrashLoopControlTest, TurningTheBreakerOffReleasesTheHold) {
    control.configureBreaker(true, 1, 10);
    ASSERT_TRUE(control.launch());
    find();
    crash();
    find();
    crash();
    // Reconfiguring is enough by itself: the hold is released and the host told without any
    // launch.
    control.configureBreaker(false, 1, 10);
    EXPECT_FALSE(control.state().restartsHeld.load());
    EXPECT_EQ(host.holds, (std::vector<bool>{true, false}));
}

// The schedule's side: a held server comes back at the next fixed-time restart, once.
class HeldLaunches final : public ScheduleActions {
public:
    explicit HeldLaunches(ServerControl& control) : control_(control) {}
    void restartServer() override { ++restarts; }
    // The launch is passed on to the real control as well as counted, because that launch is what
    // releases the hold the test checks afterwards.
    void launchServer() override {
        ++launches;
        control_.launch();
    }
    void writeEventLog(std::string_view) override {}

    int restarts = 0;
    int launches = 0;

private:
    ServerControl& control_;
};

TEST_F(CrashLoopControlTest, NextFixedTimeRestartStartsAHeldServerOnce) {
    ScheduleSettingsStore store;
    ScheduleSettings s;
    TimeList list;
    list.add({4, 0});
    s.schedule = list;
    store.set(s);
    HeldLaunches actions(control);
    ScheduleWatch watch(control.state(), store, windows, actions);

    // The clock is set before the crashes, so the hold begins at 3:50:20, ahead of the first pass
    // at 3:51.
    clock.setSeconds(localEpoch(2008, 2, 20, 3, 50, 0));
    control.configureBreaker(true, 1, 10);
    ASSERT_TRUE(control.launch());
    find();
    crash();
    find();
    crash();
    ASSERT_TRUE(control.state().restartsHeld.load());

    // Passes come every 7 seconds, the last at 3:59:52, so the watch sees the hold many times
    // before the restart is due.
    for (std::int64_t t = localEpoch(2008, 2, 20, 3, 51, 0); t < localEpoch(2008, 2, 20, 3, 59, 59);
         t += 7)
        watch.pass(t);
    EXPECT_EQ(actions.launches, 0) << "nothing before the fixed time";
    // Every second of the due minute gets a pass, yet the sixty passes together may launch the
    // server only once.
    for (int sec = 0; sec < 60; ++sec)
        watch.pass(localEpoch(2008, 2, 20, 4, 0, sec));
    EXPECT_EQ(actions.launches, 1);
    EXPECT_TRUE(control.underControl());
    EXPECT_FALSE(control.state().restartsHeld.load());
    EXPECT_EQ(host.holds, (std::vector<bool>{true, false}));
}

TEST_F(CrashLoopControlTest, WithoutAHoldTheFixedTimeLaunchesNothing) {
    ScheduleSettingsStore store;
    ScheduleSettings s;
    TimeList list;
    list.add({4, 0});
    s.schedule = list;
    store.set(s);
    // Nothing has been launched or held in this test, so the control has no server when the fixed
    // time comes; a due time alone must not start one.
    HeldLaunches actions(control);
    ScheduleWatch watch(control.state(), store, windows, actions);
    // The user stopped the server: it stays stopped.
    watch.pass(localEpoch(2008, 2, 20, 4, 0, 0));
    EXPECT_EQ(actions.launches, 0);
}

} // namespace
} // namespace av::test

/*
 * Runs the schedule's passes second by second on a clock set by hand, over an in-memory window
 * system, and checks which restarts and keys come out. A pass reads the control's state and the
 * settings store, posts at most one key to the game window and asks for restarts through
 * ScheduleActions. Here those requests are carried out inside the pass itself, so the server's new
 * start time is already in place for the next one. Tests need the clock set before a launch or a
 * pass, and a find-window tick before keys can reach a window. The last tests cover the text form
 * of the time lists.
 */
#include "server_monitor/supervision/core/schedule_watch.h"

#include "server_monitor/supervision/core/server_control.h"

#include "tests/common/local_epoch.h"
#include "tests/server_monitor/fake_game_windows.h"

#include <gtest/gtest.h>

#include <ctime>

namespace av::test {
namespace {

TimeList times(std::initializer_list<TimeOfDay> entries) {
    TimeList list;
    for (const TimeOfDay& t : entries)
        list.add(t);
    return list;
}

// The main thread's side of a restart, carried out at once: terminate, then launch.
class ImmediateActions final : public ScheduleActions {
public:
    explicit ImmediateActions(ServerControl& control) : control_(control) {}
    // Terminate has to come first, since the launch is to start a new server in place of the one
    // under control. Both run before pass() returns, so passAt can look for the new process
    // straight away.
    void restartServer() override {
        ++restarts;
        control_.terminate();
        control_.launch();
    }
    void launchServer() override {
        ++launches;
        control_.launch();
    }
    void writeEventLog(std::string_view line) override { log.emplace_back(line); }

    int restarts = 0;
    int launches = 0;
    std::vector<std::string> log;

private:
    ServerControl& control_;
};

class ScheduleWatchTest : public ::testing::Test {
protected:
    ScheduleWatchTest() { control.applySettings(serverSettings(ExeType::Cpu)); }

    static ServerSettings serverSettings(ExeType type) {
        ServerSettings s;
        s.folderPath = "/games/AVIORA";
        s.exeType = static_cast<int>(type);
        s.handleName = "USERNAME";
        return s;
    }

    // Launches at `when` and lets the find timer see the window.
    WindowId launchAt(std::int64_t when) {
        // The launch takes its start time from this clock, and the interval and fixed-time rules
        // count from that start.
        clock.setSeconds(when);
        EXPECT_TRUE(control.launch());
        const WindowId window = windows.addMainWindow(windows.lastPid(), "AVIORAWINDOW");
        // No real timer runs here. Without this tick the control wouldn't know its window, and
        // posted keys would go nowhere.
        control.onTimer(ControlTimer::FindWindow);
        return window;
    }

    // The main thread's launches find their window at once in these tests.
    std::optional<char> passAt(std::int64_t when) {
        // The clock must agree with the time handed to pass(), because a restart made during the
        // pass reads its start time from the clock.
        clock.setSeconds(when);
        const std::optional<char> key = watch.pass(when);
        // Holds after a pass that restarted the server: the new process has no window yet. One is
        // added and found here, so that later passes can post keys.
        if (control.underControl() && control.gameWindow() == kNoWindow) {
            windows.addMainWindow(windows.lastPid(), "AVIORAWINDOW");
            control.onTimer(ControlTimer::FindWindow);
        }
        return key;
    }

    std::vector<char> keysPosted() const {
        std::vector<char> keys;
        for (const Posted& p : windows.posted()) {
            // Escapes are left out because closing a server posts them too. What remains are the
            // keys the schedule posted.
            if (p.kind == Posted::Kind::Key && p.code != kKeyEscape)
                keys.push_back(p.code);
        }
        return keys;
    }

    // The order of these members matters: the control is built on the windows, the clock and the
    // host, and the watch on the control's state, the settings and the actions.
    ManualClock clock;
    FakeGameWindows windows;
    RecordingHost host;
    ServerControl control{windows, clock, host};
    ScheduleSettingsStore settings;
    ImmediateActions actions{control};
    ScheduleWatch watch{control.state(), settings, windows, actions};
};

TEST_F(ScheduleWatchTest, FixedTimeRestartHappensOnceInItsMinute) {
    ScheduleSettings s;
    s.schedule = times({{3, 0}});
    settings.set(s);
    const std::int64_t launch = test::localEpoch(2008, 2, 20, 2, 59, 30);
    launchAt(launch);

    std::vector<std::int64_t> restartedAt;
    // Runs from 2:59:31 to 3:02:00, past the whole 3:00 minute. After the restart at 3:00:31 the
    // minute has 28 s left, too few for the new server to pass the 60 s mark, so it isn't
    // restarted again.
    for (std::int64_t t = launch + 1; t <= launch + 150; ++t) {
        const int before = actions.restarts;
        passAt(t);
        if (actions.restarts != before)
            restartedAt.push_back(t);
    }
    // 3:00:00 is only 30 s after the launch; 3:00:31 is the first second more than 60 s on.
    EXPECT_EQ(restartedAt, (std::vector<std::int64_t>{test::localEpoch(2008, 2, 20, 3, 0, 31)}));
}

TEST_F(ScheduleWatchTest, IntervalRestartCountsFromEachLaunch) {
    ScheduleSettings s;
    s.rebootAtInterval = true;
    s.rebootIntervalSec = 36000;
    settings.set(s);
    const std::int64_t launch = test::localEpoch(2008, 2, 20, 8, 0, 0);
    launchAt(launch);

    // Exactly the interval isn't enough; the restart comes one second later.
    passAt(launch + 36000);
    EXPECT_EQ(actions.restarts, 0);
    passAt(launch + 36001);
    EXPECT_EQ(actions.restarts, 1);
    EXPECT_EQ(control.lastStartTime(), toControlTime(launch + 36001));
    passAt(launch + 36002);
    EXPECT_EQ(actions.restarts, 1);
    // The second interval counts from the restart at launch + 36001, not from the first launch. At
    // launch + 72001 exactly 36000 s have passed, so nothing happens until launch + 72002.
    passAt(launch + 36001 + 36000);
    EXPECT_EQ(actions.restarts, 1);
    passAt(launch + 36001 + 36001);
    EXPECT_EQ(actions.restarts, 2);
}

TEST_F(ScheduleWatchTest, EnduranceStartsAtTheFirstPassThenEvery301Seconds) {
    ScheduleSettings s;
    s.endurance = true;
    s.enduranceInterval = 300;
    settings.set(s);
    const std::int64_t t0 = test::localEpoch(2008, 2, 20, 12, 0, 0);
    launchAt(t0);

    std::vector<std::int64_t> postedAt;
    for (std::int64_t t = t0; t <= t0 + 700; ++t) {
        if (passAt(t) == kKeyEnduranceModeJet)
            postedAt.push_back(t - t0);
    }
    // Nothing has been started yet, so the first pass posts at once. After that more than 300 s
    // must pass: 0, then 301, then 602. The next would be 903, beyond the 700 s run.
    EXPECT_EQ(postedAt, (std::vector<std::int64_t>{0, 301, 602}));
    EXPECT_EQ(keysPosted(), (std::vector<char>{'E', 'E', 'E'}));
}

TEST_F(ScheduleWatchTest, ReconstructionAndMissionInOnePassPostOnlyTheMissionKey) {
    ScheduleSettings s;
    s.resetAtInterval = true;
    s.resetIntervalSec = 600;
    s.intercept = true;
    s.interceptInterval = 600;
    settings.set(s);
    const std::int64_t t0 = test::localEpoch(2008, 2, 20, 12, 0, 0);
    launchAt(t0);
    passAt(t0); // the intercept's first start
    windows.clearPosted();

    // Both are due at 601 s, the first second past 600, but a pass posts one key and the mission's
    // comes later in the order.
    EXPECT_EQ(passAt(t0 + 601), kKeyInterceptMission);
    EXPECT_EQ(keysPosted(), (std::vector<char>{'I'}));
    // The reconstruction's key was dropped, yet it is logged and its time is set, so it counts as
    // done and waits for its next interval.
    EXPECT_EQ(actions.log, (std::vector<std::string>{"Ground obj reconstruct"}));
    EXPECT_EQ(control.lastResetTime(), toControlTime(t0 + 601));
}

TEST_F(ScheduleWatchTest, OfSeveralDueKeysTheLastInOrderIsPosted) {
    struct Case {
        const char* name;
        bool reset, endurance, intercept, airsupport;
        char key;
    };
    const Case cases[] = {
        {"R alone", true, false, false, false, 'R'}, {"R and E", true, true, false, false, 'E'},
        {"E and I", false, true, true, false, 'I'},  {"all four", true, true, true, true, 'P'},
        {"R and P", true, false, false, true, 'P'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh objects for each case: a watch that had already posted a key would still be
        // waiting out that key's interval.
        FakeGameWindows w;
        RecordingHost h;
        ServerControl sc(w, clock, h);
        sc.applySettings(serverSettings(ExeType::Cpu));
        ScheduleSettingsStore store;
        ScheduleSettings s;
        s.resetAtInterval = c.reset;
        s.resetIntervalSec = 10;
        s.endurance = c.endurance;
        s.intercept = c.intercept;
        s.airsupport = c.airsupport;
        store.set(s);
        ImmediateActions a(sc);
        ScheduleWatch sw(sc.state(), store, w, a);
        const std::int64_t t0 = test::localEpoch(2008, 2, 20, 12, 0, 0);
        clock.setSeconds(t0);
        ASSERT_TRUE(sc.launch());
        const WindowId window = w.addMainWindow(w.lastPid(), "AVIORAWINDOW");
        sc.onTimer(ControlTimer::FindWindow);

        // 11 s is the first second past the reconstruction's interval of 10. The missions are due
        // because this is their first pass. The order is R, E, I, P, and a later key replaces an
        // earlier one.
        EXPECT_EQ(sw.pass(t0 + 11), c.key);
        EXPECT_EQ(w.posted(),
                  (std::vector<Posted>{keyPosted(window, KeystrokeKind::KeyDown, c.key)}));
        // The others counted as done: nothing further until their intervals pass again.
        w.clearPosted();
        EXPECT_EQ(sw.pass(t0 + 12), std::nullopt);
    }
}

TEST_F(ScheduleWatchTest, TheConsoleServerGetsCharactersTheOthersKeyPresses) {
    for (const ExeType type :
         {ExeType::OpenGl, ExeType::Cpu, ExeType::Direct3D, ExeType::ConsoleServer}) {
        SCOPED_TRACE(static_cast<int>(type));
        FakeGameWindows w;
        RecordingHost h;
        ServerControl sc(w, clock, h);
        sc.applySettings(serverSettings(type));
        ScheduleSettingsStore store;
        ScheduleSettings s;
        s.airsupport = true;
        store.set(s);
        ImmediateActions a(sc);
        ScheduleWatch sw(sc.state(), store, w, a);
        clock.setSeconds(test::localEpoch(2008, 2, 20, 12, 0, 0));
        ASSERT_TRUE(sc.launch());
        const WindowId window = w.addMainWindow(w.lastPid(), "AVIORAWINDOW");
        sc.onTimer(ControlTimer::FindWindow);
        sw.pass(clock.nowSeconds());
        // The comparison covers the whole list of posted messages, so the key must arrive once and
        // in this form alone.
        const KeystrokeKind kind =
            type == ExeType::ConsoleServer ? KeystrokeKind::Character : KeystrokeKind::KeyDown;
        EXPECT_EQ(w.posted(), (std::vector<Posted>{keyPosted(window, kind, 'P')}));
    }
}

TEST_F(ScheduleWatchTest, AfterTerminateNothingHappensUntilTheNextLaunch) {
    ScheduleSettings s;
    s.schedule = times({{12, 0}, {12, 1}, {12, 2}});
    s.resetSchedule = times({{12, 0}, {12, 1}, {12, 2}});
    s.rebootAtInterval = true;
    s.rebootIntervalSec = 60;
    s.resetAtInterval = true;
    s.resetIntervalSec = 60;
    s.endurance = s.intercept = s.airsupport = true;
    settings.set(s);
    const std::int64_t t0 = test::localEpoch(2008, 2, 20, 11, 50, 0);
    launchAt(t0);
    control.terminate();
    // Three ticks carry the closing through. What it posted is then cleared, so that anything
    // found later must come from the schedule.
    control.onTimer(ControlTimer::CloseSequence);
    control.onTimer(ControlTimer::CloseSequence);
    control.onTimer(ControlTimer::CloseSequence);
    windows.clearPosted();

    // From 11:50:01 to just before 12:05. Steps of 7 s still give several passes within each of
    // the minutes 12:00, 12:01 and 12:02, so no fixed time is skipped over.
    for (std::int64_t t = t0 + 1; t < t0 + 900; t += 7)
        EXPECT_EQ(passAt(t), std::nullopt);
    EXPECT_EQ(actions.restarts, 0);
    EXPECT_TRUE(actions.log.empty());
    EXPECT_TRUE(windows.posted().empty());
    // No pass recorded a reconstruction either, although its interval and its fixed times had all
    // come round.
    EXPECT_EQ(control.lastResetTime(), kNeverTime);
}

TEST_F(ScheduleWatchTest, KeysDueBeforeTheWindowIsKnownCountAsDone) {
    ScheduleSettings s;
    s.endurance = true;
    settings.set(s);
    const std::int64_t t0 = test::localEpoch(2008, 2, 20, 12, 0, 0);
    clock.setSeconds(t0);
    ASSERT_TRUE(control.launch()); // no window yet
    // Calls the watch directly because passAt would add the missing window. The key is returned as
    // due though there is nowhere to post it, and its interval starts now. So the pass one second
    // later, with the window known, posts nothing.
    EXPECT_EQ(watch.pass(t0), kKeyEnduranceModeJet);
    EXPECT_TRUE(windows.posted().empty());
    windows.addMainWindow(windows.lastPid(), "AVIORAWINDOW");
    control.onTimer(ControlTimer::FindWindow);
    EXPECT_EQ(watch.pass(t0 + 1), std::nullopt);
    EXPECT_TRUE(windows.posted().empty());
}

TEST_F(ScheduleWatchTest, FixedTimeReconstructionLogsAndHoldsForItsMinute) {
    ScheduleSettings s;
    s.resetSchedule = times({{6, 0}});
    settings.set(s);
    const std::int64_t launch = test::localEpoch(2008, 2, 20, 5, 0, 0);
    launchAt(launch);
    std::vector<std::int64_t> at;
    // Runs from 5:59:50 to 6:01:59, across the whole 6:00 minute. The first second of that minute
    // posts the key, and the 59 that follow must not repeat it.
    for (std::int64_t t = test::localEpoch(2008, 2, 20, 5, 59, 50);
         t < test::localEpoch(2008, 2, 20, 6, 2, 0); ++t) {
        if (passAt(t) == kKeyReconstruction)
            at.push_back(t);
    }
    EXPECT_EQ(at, (std::vector<std::int64_t>{test::localEpoch(2008, 2, 20, 6, 0, 0)}));
    EXPECT_EQ(actions.log, (std::vector<std::string>{"Ground obj reconstruct"}));
    EXPECT_EQ(actions.restarts, 0);
}

TEST(ScheduleListText, PageLinesReadBackAsTimes) {
    const TimeList list = timeListFromLines("6:00\r\n18:30\r\n99");
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], (TimeOfDay{6, 0}));
    EXPECT_EQ(list[1], (TimeOfDay{18, 30}));
    // An hour out of range wraps round: 99 is four days of 24 hours and 3 over. With no minutes
    // given they are 0.
    EXPECT_EQ(list[2], (TimeOfDay{3, 0}));
    // Every line is ended, the last one too, even though the input's last line wasn't. Hours have
    // no leading zero.
    EXPECT_EQ(timeListLines(list), "6:00\r\n18:30\r\n3:00\r\n");
    EXPECT_TRUE(timeListFromLines("").empty());
    // Bare line feeds split lines as well. One of these three lines yields no time and is dropped
    // without spoiling the others.
    EXPECT_EQ(timeListFromLines("7\nnoon\n25:70\n").size(), 2u);
}

TEST(ScheduleListText, MoreThan24LinesKeepTheFirst24) {
    std::string text;
    for (int i = 0; i < 30; ++i)
        text += std::to_string(i % 24) + ":15\r\n";
    const TimeList list = timeListFromLines(text);
    ASSERT_EQ(list.size(), kTimeListCapacity);
    // The hours run 0 to 23 and then 0 to 5. Had the last 24 been kept instead, this entry would
    // be 5:15.
    EXPECT_EQ(list[23], (TimeOfDay{23, 15}));
}

} // namespace
} // namespace av::test

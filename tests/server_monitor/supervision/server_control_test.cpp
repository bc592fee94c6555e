#include "server_monitor/supervision/core/server_control.h"

#include "tests/server_monitor/fake_game_windows.h"

#include <gtest/gtest.h>

namespace av::test {
namespace {

constexpr std::int64_t kStart = 1'203'465'600; // 2008-02-20 00:00:00 UTC

ServerSettings settingsFor(ExeType type) {
    ServerSettings s;
    s.folderPath = "/games/AVIORA";
    s.exeType = static_cast<int>(type);
    s.handleName = "My Server; rm -rf $HOME";
    s.port = 7916;
    return s;
}

class ServerControlTest : public ::testing::Test {
protected:
    void use(const ServerSettings& settings) { control.applySettings(settings); }

    // Launches and lets the find timer see the new process's main window.
    WindowId launchAndFind(std::string className = "AVIORAWINDOW") {
        EXPECT_TRUE(control.launch());
        const WindowId window = windows.addMainWindow(windows.lastPid(), std::move(className));
        control.onTimer(ControlTimer::FindWindow);
        EXPECT_EQ(control.gameWindow(), window);
        return window;
    }

    // Fires the terminate's pacing timer until it stops; returns the pauses it asked for.
    std::vector<int> runCloseSequence() {
        std::vector<int> pauses;
        for (int i = 0; i < 10 && host.running(ControlTimer::CloseSequence); ++i) {
            pauses.push_back(host.timers[ControlTimer::CloseSequence]);
            control.onTimer(ControlTimer::CloseSequence);
        }
        return pauses;
    }

    ManualClock clock{kStart};
    FakeGameWindows windows;
    RecordingHost host;
    ServerControl control{windows, clock, host};
};

TEST_F(ServerControlTest, LaunchStartsTheBuildWithItsArgumentsAndStartsTheDuties) {
    use(settingsFor(ExeType::Cpu));
    ASSERT_TRUE(control.launch());

    ASSERT_EQ(windows.launches().size(), 1u);
    const Launch& launch = windows.launches()[0];
    EXPECT_EQ(launch.arguments, (ArgumentVector{"/games/AVIORA/simcore.exe", "-server",
                                                "My Server; rm -rf $HOME", "-netport", "7916"}));
    EXPECT_EQ(launch.workingFolder, "/games/AVIORA");
    EXPECT_FALSE(launch.options.onTerminal);

    EXPECT_TRUE(control.underControl());
    EXPECT_EQ(control.processId(), windows.lastPid());
    EXPECT_EQ(control.gameWindow(), kNoWindow);
    EXPECT_EQ(control.lastStartTime(), kStart);
    EXPECT_EQ(control.lastResetTime(), kStart);
    EXPECT_FALSE(host.launchEnabled);
    EXPECT_EQ(host.timers, (std::map<ControlTimer, int>{{ControlTimer::ClosePopups, 800},
                                                        {ControlTimer::CheckAlive, 1000},
                                                        {ControlTimer::FindWindow, 1000},
                                                        {ControlTimer::Minimize, 1000}}));
    EXPECT_EQ(host.log, (std::vector<std::string>{"Start server"}));
}

TEST_F(ServerControlTest, LaunchHandsOnTheWineSettingsAndReportsTheirProblem) {
    use(settingsFor(ExeType::Cpu));
    const WineSettings wine{"/opt/wine/bin/wine", "/srv/prefix"};
    control.applyWine(wine);
    windows.failNextLaunch();
    EXPECT_FALSE(control.launch());
    ASSERT_EQ(windows.launches().size(), 1u);
    const LaunchOptions& options = windows.launches()[0].options;
    EXPECT_EQ(options.wine, wine);
    ASSERT_TRUE(options.reportProblem);
    options.reportProblem(
        "Cannot start /games/AVIORA/simcore.exe: Wine command \"wine\" not found");
    EXPECT_EQ(host.errors, (std::vector<std::string>{"Cannot start /games/AVIORA/simcore.exe: "
                                                     "Wine command \"wine\" not found"}));
    EXPECT_TRUE(host.log.empty());
}

TEST_F(ServerControlTest, FindSkipsAHiddenHelperWindowOfTheProcess) {
    use(settingsFor(ExeType::Cpu));
    ASSERT_TRUE(control.launch());
    const ProcessId pid = windows.lastPid();
    windows.addWindow({kNoWindow, kNoWindow, pid, "simcore.exe", "Default IME", false});
    control.onTimer(ControlTimer::FindWindow);
    EXPECT_EQ(control.gameWindow(), kNoWindow);
    const WindowId main = windows.addMainWindow(pid, "simcore.exe", "AVIORA CPU");
    control.onTimer(ControlTimer::FindWindow);
    EXPECT_EQ(control.gameWindow(), main);
}

TEST_F(ServerControlTest, ConsoleServerRunsOnATerminal) {
    ServerSettings s = settingsFor(ExeType::ConsoleServer);
    s.minimizeAV = true;
    use(s);
    ASSERT_TRUE(control.launch());
    EXPECT_EQ(windows.launches()[0].arguments[0], "/games/AVIORA/simcoresvr.exe");
    EXPECT_TRUE(windows.launches()[0].options.onTerminal);
    EXPECT_TRUE(windows.launches()[0].options.startMinimised);
}

TEST_F(ServerControlTest, LaunchWhileUnderControlDoesNothing) {
    use(settingsFor(ExeType::Cpu));
    ASSERT_TRUE(control.launch());
    clock.advanceSeconds(30);
    EXPECT_FALSE(control.launch());
    EXPECT_EQ(windows.launches().size(), 1u);
    EXPECT_EQ(control.lastStartTime(), kStart);
    EXPECT_EQ(host.log.size(), 1u);
}

TEST_F(ServerControlTest, FailedLaunchStaysIdleSilentlyButSetsTheTimes) {
    use(settingsFor(ExeType::Cpu));
    windows.failNextLaunch();
    EXPECT_FALSE(control.launch());
    EXPECT_FALSE(control.underControl());
    EXPECT_TRUE(host.launchEnabled);
    EXPECT_TRUE(host.timers.empty());
    EXPECT_TRUE(host.log.empty());
    EXPECT_EQ(control.lastStartTime(), kStart);
    EXPECT_EQ(control.lastResetTime(), kStart);
}

TEST_F(ServerControlTest, StoredExeTypeOutsideItsRangeLaunchesTheCpuBuild) {
    ServerSettings s = settingsFor(ExeType::Cpu);
    s.exeType = 7;
    use(s);
    EXPECT_EQ(control.exeType(), 1);
    ASSERT_TRUE(control.launch());
    EXPECT_EQ(windows.launches()[0].arguments[0], "/games/AVIORA/simcore.exe");
}

TEST_F(ServerControlTest, FindTakesTheFirstMainWindowOfTheProcess) {
    use(settingsFor(ExeType::Cpu));
    ASSERT_TRUE(control.launch());
    const ProcessId pid = windows.lastPid();
    windows.addMainWindow(pid + 1, "AVIORAWINDOW");
    const WindowId main = windows.addMainWindow(pid, "AVIORAWINDOW");
    windows.addWindow({kNoWindow, main, pid, "AVIORAPOPUP", "error"});
    control.onTimer(ControlTimer::FindWindow);
    EXPECT_EQ(control.gameWindow(), main);
    EXPECT_FALSE(host.running(ControlTimer::FindWindow));
}

TEST_F(ServerControlTest, FindKeepsTryingWhileThePopupIsTheOnlyWindowOfTheProcess) {
    use(settingsFor(ExeType::Cpu));
    ASSERT_TRUE(control.launch());
    const ProcessId pid = windows.lastPid();
    windows.addWindow({kNoWindow, 0x77, pid, "AVIORAPOPUP", "error"});
    control.onTimer(ControlTimer::FindWindow);
    EXPECT_EQ(control.gameWindow(), kNoWindow);
    EXPECT_TRUE(host.running(ControlTimer::FindWindow));
}

TEST_F(ServerControlTest, TerminateBeforeTheWindowIsFoundPostsNothingAndLeavesTheProcess) {
    use(settingsFor(ExeType::Cpu));
    ASSERT_TRUE(control.launch());
    control.terminate();
    EXPECT_TRUE(windows.posted().empty());
    EXPECT_FALSE(host.running(ControlTimer::CloseSequence));
    EXPECT_FALSE(control.underControl());
    EXPECT_EQ(host.log, (std::vector<std::string>{"Start server", "Terminate server"}));
    EXPECT_TRUE(host.timers.empty());
    EXPECT_TRUE(host.launchEnabled);
    EXPECT_EQ(host.connectionClears, 1);
}

TEST_F(ServerControlTest, TerminatePostsThreeEscapesWithTheirPausesThenTheCloseRequest) {
    struct Case {
        ExeType type;
        KeystrokeKind kind;
    };
    for (const Case& c :
         {Case{ExeType::Cpu, KeystrokeKind::KeyDown}, Case{ExeType::OpenGl, KeystrokeKind::KeyDown},
          Case{ExeType::ConsoleServer, KeystrokeKind::Character}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        FakeGameWindows w;
        RecordingHost h;
        ServerControl sc(w, clock, h);
        sc.applySettings(settingsFor(c.type));
        ASSERT_TRUE(sc.launch());
        const WindowId window = w.addMainWindow(w.lastPid(), "AVIORAWINDOW");
        sc.onTimer(ControlTimer::FindWindow);

        sc.terminate();
        EXPECT_FALSE(sc.underControl());
        EXPECT_EQ(w.posted(), (std::vector<Posted>{keyPosted(window, c.kind, 27)}));

        std::vector<int> pauses;
        for (int i = 0; i < 10 && h.running(ControlTimer::CloseSequence); ++i) {
            pauses.push_back(h.timers[ControlTimer::CloseSequence]);
            sc.onTimer(ControlTimer::CloseSequence);
        }
        EXPECT_EQ(pauses, (std::vector<int>{100, 100, 500}));
        EXPECT_EQ(w.posted(),
                  (std::vector<Posted>{keyPosted(window, c.kind, 27), keyPosted(window, c.kind, 27),
                                       keyPosted(window, c.kind, 27), closePosted(window)}));
    }
}

TEST_F(ServerControlTest, ASecondTerminateFinishesTheFirstOneInOrder) {
    use(settingsFor(ExeType::Cpu));
    const WindowId first = launchAndFind();
    control.terminate();
    ASSERT_TRUE(control.launch());
    const WindowId second = windows.addMainWindow(windows.lastPid(), "AVIORAWINDOW");
    control.onTimer(ControlTimer::FindWindow);
    control.terminate();
    runCloseSequence();
    const KeystrokeKind k = KeystrokeKind::KeyDown;
    EXPECT_EQ(windows.posted(),
              (std::vector<Posted>{keyPosted(first, k, 27), keyPosted(first, k, 27),
                                   keyPosted(first, k, 27), closePosted(first),
                                   keyPosted(second, k, 27), keyPosted(second, k, 27),
                                   keyPosted(second, k, 27), closePosted(second)}));
}

TEST_F(ServerControlTest, AfterTerminateBothTimesAreNever) {
    use(settingsFor(ExeType::Cpu));
    launchAndFind();
    control.terminate();
    EXPECT_EQ(control.lastStartTime(), 2147483647);
    EXPECT_EQ(control.lastResetTime(), 2147483647);
}

TEST_F(ServerControlTest, TerminateWithoutAServerLogsAndPostsNothingButResets) {
    control.terminate();
    EXPECT_TRUE(host.log.empty());
    EXPECT_TRUE(windows.posted().empty());
    EXPECT_EQ(host.connectionClears, 1);
    EXPECT_EQ(control.lastStartTime(), kNeverTime);
    EXPECT_TRUE(host.launchEnabled);
}

TEST_F(ServerControlTest, CrashWithCheckRunningTerminatesAndLaunchesAgain) {
    ServerSettings s = settingsFor(ExeType::Cpu);
    s.checkRunning = true;
    use(s);
    const WindowId window = launchAndFind();
    control.onTimer(ControlTimer::CheckAlive);
    EXPECT_EQ(host.log.size(), 1u) << "a living window is left alone";

    windows.removeWindow(window);
    clock.advanceSeconds(5);
    control.onTimer(ControlTimer::CheckAlive);
    EXPECT_EQ(host.log,
              (std::vector<std::string>{"Start server", "Terminate server", "Start server"}));
    EXPECT_TRUE(windows.posted().empty()) << "a window already gone gets no escapes";
    EXPECT_FALSE(host.running(ControlTimer::CloseSequence));
    EXPECT_EQ(windows.launches().size(), 2u);
    EXPECT_TRUE(control.underControl());
    EXPECT_EQ(control.gameWindow(), kNoWindow);
    EXPECT_EQ(control.lastStartTime(), kStart + 5);
    EXPECT_TRUE(host.running(ControlTimer::FindWindow));
}

TEST_F(ServerControlTest, CrashWithoutCheckRunningOnlyTerminates) {
    use(settingsFor(ExeType::Cpu));
    const WindowId window = launchAndFind();
    windows.removeWindow(window);
    control.onTimer(ControlTimer::CheckAlive);
    EXPECT_EQ(host.log, (std::vector<std::string>{"Start server", "Terminate server"}));
    EXPECT_FALSE(control.underControl());
    EXPECT_EQ(windows.launches().size(), 1u);
}

TEST_F(ServerControlTest, CheckAliveDoesNothingBeforeTheWindowIsFound) {
    ServerSettings s = settingsFor(ExeType::Cpu);
    s.checkRunning = true;
    use(s);
    ASSERT_TRUE(control.launch());
    control.onTimer(ControlTimer::CheckAlive);
    EXPECT_TRUE(control.underControl());
    EXPECT_EQ(host.log.size(), 1u);
}

TEST_F(ServerControlTest, MinimizeStopsAtOnceForAConsoleServerStartedMinimised) {
    ServerSettings s = settingsFor(ExeType::ConsoleServer);
    s.minimizeAV = true;
    use(s);
    const WindowId window = launchAndFind("ConsoleWindowClass");
    windows.setMinimized(window, true); // it was started minimised
    control.onTimer(ControlTimer::Minimize);
    EXPECT_FALSE(host.running(ControlTimer::Minimize));
    EXPECT_TRUE(windows.posted().empty());
}

TEST_F(ServerControlTest, MinimizePostsUntilTheWindowIsMinimised) {
    ServerSettings s = settingsFor(ExeType::OpenGl);
    s.minimizeAV = true;
    use(s);
    control.launch();
    control.onTimer(ControlTimer::Minimize); // window not known yet
    EXPECT_TRUE(windows.posted().empty());
    const WindowId window = windows.addMainWindow(windows.lastPid(), "AVIORAWINDOW");
    control.onTimer(ControlTimer::FindWindow);
    control.onTimer(ControlTimer::Minimize);
    EXPECT_EQ(windows.posted(), (std::vector<Posted>{minimizePosted(window)}));
    EXPECT_TRUE(host.running(ControlTimer::Minimize));
    windows.setMinimized(window, true);
    control.onTimer(ControlTimer::Minimize);
    EXPECT_FALSE(host.running(ControlTimer::Minimize));
    EXPECT_EQ(windows.posted().size(), 1u);
}

TEST_F(ServerControlTest, MinimizeOffDoesNothing) {
    use(settingsFor(ExeType::Cpu));
    launchAndFind();
    control.onTimer(ControlTimer::Minimize);
    EXPECT_TRUE(windows.posted().empty());
    EXPECT_TRUE(host.running(ControlTimer::Minimize));
}

TEST_F(ServerControlTest, PopupDutyClosesOnlyARealPopup) {
    struct Case {
        const char* name;
        bool closeErrorDialog;
        std::optional<PopupWindow> popup; // id 1 stands for the game window itself
        bool closed;
    };
    const Case cases[] = {
        {"dialog", true, PopupWindow{0x9001, "AVIORAERROR"}, true},
        {"no popup", true, std::nullopt, false},
        {"answer is the window itself", true, PopupWindow{1, "AVIORAWINDOW"}, false},
        {"menu", true, PopupWindow{0x9002, "#32768"}, false},
        {"longer class that starts like a menu", true, PopupWindow{0x9003, "#32768x"}, true},
        {"duty off", false, PopupWindow{0x9004, "AVIORAERROR"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeGameWindows w;
        RecordingHost h;
        ServerControl sc(w, clock, h);
        ServerSettings s = settingsFor(ExeType::Cpu);
        s.closeErrorDialog = c.closeErrorDialog;
        sc.applySettings(s);
        ASSERT_TRUE(sc.launch());
        const WindowId window = w.addMainWindow(w.lastPid(), "AVIORAWINDOW");
        std::optional<PopupWindow> popup = c.popup;
        if (popup && popup->id == 1)
            popup->id = window;
        w.setPopup(window, popup);

        sc.onTimer(ControlTimer::ClosePopups); // window not known yet: nothing
        EXPECT_TRUE(w.posted().empty());
        sc.onTimer(ControlTimer::FindWindow);
        sc.onTimer(ControlTimer::ClosePopups);
        if (c.closed)
            EXPECT_EQ(w.posted(), (std::vector<Posted>{closePosted(popup->id)}));
        else
            EXPECT_TRUE(w.posted().empty());
    }
}

TEST_F(ServerControlTest, FindRunningServerTakesTheFirstGameOrConsoleServerWindow) {
    struct Case {
        const char* name;
        std::vector<TopLevelWindow> windows;
        std::optional<WindowId> found;
    };
    const std::vector<Case> cases = {
        {"none", {{10, 0, 1, "XTerm", "bash"}}, std::nullopt},
        {"game window",
         {{10, 0, 1, "XTerm", "bash"}, {11, 0, 2, "AVIORAWINDOW", "AVIORA CPU"}},
         11},
        {"console without the marker is skipped",
         {{10, 0, 1, "ConsoleWindowClass", "bash"}, {11, 0, 2, "AVIORAWINDOW", ""}},
         11},
        {"console server", {{12, 0, 1, "ConsoleWindowClass", "C:/AV/simcoresvr.exe"}}, 12},
        {"first of two",
         {{13, 0, 1, "ConsoleWindowClass", "simcoresvr.exe"}, {14, 0, 2, "AVIORAWINDOW", ""}},
         13},
        {"marker beyond the 255 characters read",
         {{15, 0, 1, "ConsoleWindowClass", std::string(255, 'x') + "simcoresvr.exe"}},
         std::nullopt},
        {"a windowed build under Wine, past its hidden helper and its pop-up",
         {{16, 0, 3, "simcore.exe", "Default IME", false},
          {17, 18, 3, "simcore.exe", "AVIORA error"},
          {18, 0, 3, "simcore.exe", "AVIORA CPU"}},
         18},
        {"Wine's class in upper case", {{19, 0, 3, "SIMCOREDX.EXE", "Direct3D"}}, 19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeGameWindows w;
        RecordingHost h;
        ServerControl sc(w, clock, h);
        for (const TopLevelWindow& window : c.windows)
            w.addWindow(window);
        EXPECT_EQ(sc.findRunningServer(), c.found);
        if (c.found)
            EXPECT_EQ(w.activated(), (std::vector<WindowId>{*c.found}));
        else
            EXPECT_TRUE(w.activated().empty());
    }
}

TEST_F(ServerControlTest, TakeControlSetsTheExeTypeByTheFirstMarkerInOrder) {
    struct Case {
        const char* title;
        int exeType;
    };
    const Case cases[] = {
        {"AVIORA (OpenGL) CPU", 1}, {"AVIORA OpenGL", 0},          {"AVIORA Direct3D", 2},
        {"/AV/simcoresvr.exe", 3},  {"AVIORA Direct3D OpenGL", 0}, {"AVIORA", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        FakeGameWindows w;
        RecordingHost h;
        ServerControl sc(w, clock, h);
        sc.applySettings(settingsFor(ExeType::Direct3D));
        const WindowId window = w.addMainWindow(4242, "AVIORAWINDOW", c.title);
        ASSERT_TRUE(sc.takeControl(window));
        EXPECT_EQ(sc.exeType(), c.exeType);
        EXPECT_EQ(sc.settings().exeType, 2) << "the stored value changes only when saved";
    }
}

TEST_F(ServerControlTest, TakeControlWatchesOnlyThePopups) {
    use(settingsFor(ExeType::Cpu));
    const WindowId window = windows.addMainWindow(4242, "AVIORAWINDOW", "AVIORA OpenGL");
    clock.advanceSeconds(100);
    ASSERT_TRUE(control.takeControl(window));
    EXPECT_TRUE(control.underControl());
    EXPECT_EQ(control.gameWindow(), window);
    EXPECT_EQ(control.processId(), 0u);
    EXPECT_EQ(control.lastStartTime(), kStart + 100);
    EXPECT_EQ(control.lastResetTime(), kStart + 100);
    EXPECT_FALSE(host.launchEnabled);
    EXPECT_EQ(host.timers, (std::map<ControlTimer, int>{{ControlTimer::ClosePopups, 800}}));
    EXPECT_TRUE(host.log.empty());

    // Keys now go to it as the detected build's keystrokes.
    EXPECT_TRUE(control.postKey('R'));
    EXPECT_EQ(windows.posted(),
              (std::vector<Posted>{keyPosted(window, KeystrokeKind::KeyDown, 'R')}));

    // A second server cannot be taken while this one is under control.
    const WindowId other = windows.addMainWindow(4343, "AVIORAWINDOW", "AVIORA CPU");
    EXPECT_FALSE(control.takeControl(other));
    EXPECT_EQ(control.gameWindow(), window);
    EXPECT_EQ(control.exeType(), 0);
}

TEST_F(ServerControlTest, PostKeyWaitsForTheWindowAndUsesTheBuildsKind) {
    use(settingsFor(ExeType::ConsoleServer));
    ASSERT_TRUE(control.launch());
    EXPECT_FALSE(control.postKey('E'));
    const WindowId window = windows.addMainWindow(windows.lastPid(), "ConsoleWindowClass");
    control.onTimer(ControlTimer::FindWindow);
    EXPECT_TRUE(control.postKey('E'));
    EXPECT_EQ(windows.posted(),
              (std::vector<Posted>{keyPosted(window, KeystrokeKind::Character, 'E')}));
}

TEST_F(ServerControlTest, ApplyingSettingsRestartsThePopupTimerOnlyWhileItIsNeeded) {
    ServerSettings s = settingsFor(ExeType::Cpu);
    s.closeIntervalMs = 2000;
    use(s);
    EXPECT_FALSE(host.running(ControlTimer::ClosePopups)) << "nothing under control";
    ASSERT_TRUE(control.launch());
    EXPECT_EQ(host.timers[ControlTimer::ClosePopups], 2000);

    s.closeIntervalMs = 0; // a hand-edited file
    use(s);
    EXPECT_EQ(host.timers[ControlTimer::ClosePopups], kMinimumCloseIntervalMs);

    host.stopTimer(ControlTimer::ClosePopups);
    s.closeErrorDialog = false;
    s.closeIntervalMs = 500;
    use(s);
    EXPECT_FALSE(host.running(ControlTimer::ClosePopups));
}

} // namespace
} // namespace av::test

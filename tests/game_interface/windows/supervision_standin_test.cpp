// The server control over the Win32 layer against the stand-in, as Avmoni drives it: launched
// from the game folder, found by its process, minimised, its pop-up closed and its menu left
// alone, a timed key posted, restarted after it is killed, and ended by the terminate
// sequence; the console build typed into and restarted alike.

#include "game_interface/adapter/system_game.h"
#include "server_monitor/supervision/core/server_control.h"
#include "common/clock.h"
#include "tests/common/temp_folder.h"
#include "tests/support/wait_until.h"

#include "real_time_control_host.h"
#include "standin_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace av::test {
namespace {

using namespace std::chrono_literals;

// Both tests share this fixture, but gtest builds a new one for each, so the log counts in a test
// cover only the processes that test started, restarted ones included.
class SupervisedStandin : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(makeStandinGameFolder(game)); }
    void TearDown() override {
        // The list may hold processes that have already gone; killProcess does nothing when the id
        // can no longer be opened.
        for (ProcessId pid : started)
            killProcess(pid);
        _putenv_s("AVSTANDIN_POPUP_MS", "");
    }

    // The settings go in before launch(), which takes no arguments of its own. A failed ASSERT
    // leaves only this helper, not the test that called it.
    void launchAndFind(ExeType type, bool checkRunning) {
        ServerSettings s;
        s.folderPath = game.string();
        s.exeType = static_cast<int>(type);
        s.handleName = "supervised";
        s.minimizeAV = true;
        s.closeErrorDialog = true;
        s.checkRunning = checkRunning;
        s.closeIntervalMs = 200;
        control.applySettings(s);
        ASSERT_TRUE(control.launch());
        waitForControl();
    }
    void waitForControl() {
        // Noted before the wait, so that TearDown ends the process even when its window does not
        // turn up.
        started.push_back(control.processId());
        ASSERT_TRUE(runUntil([&] { return control.gameWindow() != kNoWindow; })) << log();
    }

    bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 30s) {
        return host.runUntil(control, done, limit);
    }
    int lines(const std::string& line) const { return standinLines(game, line); }
    std::string log() const { return fileText(game / "standin.log"); }

    void terminateAndWaitForTheEnd(int endedBefore) {
        control.terminate();
        EXPECT_FALSE(control.underControl());
        runUntil([&] { return !host.running(ControlTimer::CloseSequence); });
        EXPECT_TRUE(waitUntil([&] { return lines("ended") == endedBefore + 1; }, 20s)) << log();
    }

    TempFolder temp;
    const std::filesystem::path game = temp / "AVIORA";
    ManualClock clock{1'203'465'600};
    RealTimers host;
    std::unique_ptr<GameWindows> windows = systemGameWindows();
    // Declared after windows, clock and host because it is built from them; members are built in
    // this order and destroyed in the reverse one.
    ServerControl control{*windows, clock, host};
    std::vector<ProcessId> started;
};

TEST_F(SupervisedStandin, TheWindowedBuildIsMinimisedItsPopupClosedRestartedAndEnded) {
    // A child gets its environment when it is created, so this must come before the launch.
    _putenv_s("AVSTANDIN_POPUP_MS", "500");
    launchAndFind(ExeType::Direct3D, true);
    EXPECT_TRUE(runUntil([&] { return windows->isMinimized(control.gameWindow()); })) << log();
    EXPECT_TRUE(runUntil([&] { return lines("popup closed") == 1; })) << log();
    EXPECT_TRUE(control.postKey(kKeyEnduranceModeJet));
    EXPECT_TRUE(waitUntil([&] { return lines("keydown 69") == 1; })) << log();

    // A menu is not a pop-up to close: it stays open while the duty runs.
    EXPECT_TRUE(control.postKey('M'));
    EXPECT_TRUE(waitUntil([&] { return lines("menu opened") == 1; })) << log();
    // With the close interval of 200 ms set in launchAndFind, 1500 ms spans about seven intervals
    // in which the menu could have been closed by mistake.
    const auto menuOpen = std::chrono::steady_clock::now() + 1500ms;
    runUntil([&] { return std::chrono::steady_clock::now() > menuOpen; }, 3s);
    EXPECT_EQ(lines("menu closed"), 0) << log();
    EXPECT_EQ(lines("close"), 0) << log();

    // Killed, it is started again and found anew.
    const WindowId first = control.gameWindow();
    killProcess(control.processId());
    // The old window id can still be held just after the kill, so a window alone proves nothing:
    // it must also differ from the first, and the log must show a second start.
    ASSERT_TRUE(runUntil([&] {
        return lines("started -server supervised -netport 7915") == 2 &&
               control.gameWindow() != kNoWindow && control.gameWindow() != first;
    })) << log();
    started.push_back(control.processId());
    // Compared before the terminate sequence below, which is therefore not part of the expected
    // list.
    EXPECT_EQ(host.log, (std::vector<std::string>{"Start server", "Terminate server",
                                                  "Start server"}));

    terminateAndWaitForTheEnd(0);
    // 27 is the Escape key: the terminate sequence presses it three times.
    EXPECT_EQ(lines("keydown 27"), 3) << log();
}

TEST_F(SupervisedStandin, TheConsoleBuildGetsItsKeysIsRestartedAndEnded) {
    launchAndFind(ExeType::ConsoleServer, true);
    ASSERT_TRUE(waitUntil([&] { return lines("started -server supervised -netport 7915") == 1; }))
        << log();
    EXPECT_TRUE(control.postKey(kKeyCloseAirSupportMission));
    EXPECT_TRUE(waitUntil([&] { return standinLetters(game, 'p') == 1; })) << log();

    killProcess(control.processId());
    ASSERT_TRUE(runUntil([&] {
        return lines("started -server supervised -netport 7915") == 2 &&
               control.gameWindow() != kNoWindow && control.underControl();
    })) << log();
    started.push_back(control.processId());
    EXPECT_TRUE(control.postKey(kKeyReconstruction));
    EXPECT_TRUE(waitUntil([&] { return standinLetters(game, 'r') == 1; })) << log();

    terminateAndWaitForTheEnd(0);
    // The console build logs characters where the windowed one logs key presses, hence "char 27"
    // here for the same three Escapes.
    EXPECT_EQ(lines("char 27"), 3) << log();
}

} // namespace
} // namespace av::test

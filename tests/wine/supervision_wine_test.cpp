// The server control as Avmoni's menu commands drive it ("AV 終了", "AVウィンドウ検索"),
// against the Windows stand-in under Wine: the terminate sequence ends the windowed and the
// console build, and the search takes a server started by hand under control.

#include "game_interface/linux/linux_game_windows.h"
#include "game_interface/linux/process_launch.h"
#include "game_interface/linux/start_plan.h"
#include "server_monitor/supervision/core/server_control.h"
#include "tests/common/temp_folder.h"
#include "tests/support/wait_until.h"

#include "real_time_control_host.h"
#include "wine_session.h"

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

namespace av::test {
namespace {

using namespace std::chrono_literals;

class SupervisionUnderWine : public WineTest {
protected:
    void SetUp() override {
        WineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(WineSession::makeGameFolder(game));
        windows = std::make_unique<LinuxGameWindows>();
        ASSERT_TRUE(windows->hasDisplay());
        control = std::make_unique<ServerControl>(*windows, clock, host);
        control->applyWine({"wine", WineSession::shared().prefix().string()});
    }
    void TearDown() override {
        for (ProcessId pid : started)
            ::kill(static_cast<pid_t>(pid), SIGKILL);
    }

    ServerSettings settings(ExeType type) const {
        ServerSettings s;
        s.folderPath = game.string();
        s.exeType = static_cast<int>(type);
        s.handleName = "supervised";
        return s;
    }
    bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 30s) {
        return host.runUntil(*control, done, limit);
    }
    int lines(const std::string& line) const { return standinLines(game, line); }

    // Launches, waits for the stand-in to run and for its window (or terminal) to be found.
    void launchAndFind(ExeType type) {
        control->applySettings(settings(type));
        ASSERT_TRUE(control->launch()) << testing::PrintToString(host.errors);
        started.push_back(control->processId());
        ASSERT_TRUE(runUntil([&] { return control->gameWindow() != kNoWindow; }));
        ASSERT_TRUE(
            waitUntil([&] { return lines("started -server supervised -netport 7915"); }, 30s))
            << fileText(game / "standin.log");
    }

    // "AV 終了": three escapes with their pauses, then the close request.
    void terminateAndWaitForTheEnd() {
        const ProcessId pid = control->processId();
        control->terminate();
        EXPECT_FALSE(control->underControl());
        runUntil([&] { return !host.running(ControlTimer::CloseSequence); });
        EXPECT_TRUE(waitUntil([&] { return !processAlive(pid); }, 20s))
            << fileText(game / "standin.log");
        EXPECT_EQ(lines("ended"), 1) << fileText(game / "standin.log");
        EXPECT_EQ(host.log, (std::vector<std::string>{"Start server", "Terminate server"}));
    }

    TempFolder temp;
    const std::filesystem::path game = temp / "AVIORA";
    ManualClock clock{1'203'465'600};
    RealTimers host;
    std::unique_ptr<LinuxGameWindows> windows;
    std::unique_ptr<ServerControl> control;
    std::vector<ProcessId> started;
};

TEST_F(SupervisionUnderWine, TheTerminateSequenceEndsTheWindowedBuild) {
    launchAndFind(ExeType::OpenGl);
    terminateAndWaitForTheEnd();
    EXPECT_EQ(lines("keydown 27"), 3) << fileText(game / "standin.log");
}

TEST_F(SupervisionUnderWine, TheTerminateSequenceEndsTheConsoleBuildThroughWinesConsole) {
    launchAndFind(ExeType::ConsoleServer);
    terminateAndWaitForTheEnd();
    // Each Escape typed as two reaches the program as one.
    EXPECT_EQ(lines("char 27"), 3) << fileText(game / "standin.log");
}

TEST_F(SupervisionUnderWine, TheSearchTakesAServerStartedByHandUnderControl) {
    const auto wine = findExecutable("wine");
    ASSERT_TRUE(wine);
    const auto pid = launchDetached(
        {*wine, (game / "simcoredx.exe").string(), "-server", "by-hand", "-netport", "7915"},
        game.string());
    ASSERT_TRUE(pid);
    started.push_back(*pid);
    std::optional<WindowId> found;
    ASSERT_TRUE(waitUntil([&] { return (found = control->findRunningServer()).has_value(); }, 30s));
    ASSERT_TRUE(control->takeControl(*found));
    EXPECT_TRUE(control->underControl());
    EXPECT_EQ(control->gameWindow(), *found);
    EXPECT_EQ(control->exeType(), static_cast<int>(ExeType::Direct3D)) << "from its title";
    // Under control, it gets the keys.
    EXPECT_TRUE(control->postKey(kKeyInterceptMission));
    EXPECT_TRUE(waitUntil([&] { return lines("keydown 73") == 1; }))
        << fileText(game / "standin.log");
}

} // namespace
} // namespace av::test

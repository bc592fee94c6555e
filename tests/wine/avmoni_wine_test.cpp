// Avmoni --headless runs the Windows stand-in from the game folder under Wine, as it runs the
// real game on this platform: the windowed build is found, minimised, its error pop-up closed
// (its menu left open), given the timed keys and started again after a kill; the console build
// runs on Avmoni's terminal, reads the keys typed into it and is started again after a kill.

#include "game_interface/linux/x11_windows.h"
#include "tests/server_monitor/supervision/linux/avmoni_run.h"

#include "wine_session.h"

#include <csignal>
#include <thread>

namespace av::test {
namespace {

using namespace std::chrono_literals;

class AvmoniUnderWine : public WineTest {
protected:
    // Avmoni.ini for a run that reconstructs every few seconds (the key 'R') and says where
    // Wine's prefix is.
    static SupervisedRun runOf(ExeType type, const std::string& name) {
        SupervisedRun run;
        run.exeType = static_cast<int>(type);
        // One word: the stand-in logs its command line as Windows passes it, quotes and all.
        run.handleName = name + "-" + std::to_string(::getpid());
        run.minimizeAV = true;
        run.port = 7915;
        run.moreProgramData = "CloseErrorDialog=1\r\nResetAtInterval=1\r\nResetIntervalSec=2\r\n";
        run.moreSections =
            "[Wine]\r\nCommand=wine\r\nPrefix=" + WineSession::shared().prefix().string() + "\r\n";
        return run;
    }
};

// The event log without the schedule's reconstructions.
std::vector<std::string> supervisionEvents(const AvmoniRun& avmoni) {
    std::vector<std::string> lines = avmoni.eventLog();
    std::erase(lines, "Ground obj reconstruct");
    return lines;
}

std::string startedLine(const SupervisedRun& run) {
    return "started -server " + run.handleName + " -netport 7915";
}

// The one server Avmoni started through Wine, from the game folder with the game's command
// line, and running.
void waitForTheServer(AvmoniRun& avmoni, const SupervisedRun& run, ProcessId& pid) {
    std::vector<ProcessId> servers;
    ASSERT_TRUE(waitUntil([&] { return (servers = avmoni.servers()).size() == 1; }, 60s))
        << avmoni.output() << avmoni.errorLog();
    pid = servers[0];
    ASSERT_TRUE(
        waitUntil([&] { return standinLines(avmoni.gameFolder(), startedLine(run)) == 1; }, 30s))
        << fileText(avmoni.gameFolder() / "standin.log");
}

// Killed, the server is started again at the check-alive duty's next tick, and Avmoni ends
// with nothing in its error log.
void startedAgainAfterAKill(AvmoniRun& avmoni, const SupervisedRun& run, ProcessId first) {
    ::kill(static_cast<pid_t>(first), SIGKILL);
    ASSERT_TRUE(waitUntil(
        [&] {
            const auto servers = avmoni.servers();
            return servers.size() == 1 && servers[0] != first;
        },
        30s))
        << avmoni.output() << avmoni.errorLog();
    EXPECT_TRUE(
        waitUntil([&] { return standinLines(avmoni.gameFolder(), startedLine(run)) == 2; }, 30s));
    ASSERT_TRUE(waitUntil([&] { return supervisionEvents(avmoni).size() >= 3; }));
    EXPECT_EQ(supervisionEvents(avmoni),
              (std::vector<std::string>{"Start server", "Terminate server", "Start server"}));
    EXPECT_EQ(avmoni.stop(), 0) << avmoni.output();
    EXPECT_EQ(avmoni.errorLog(), "");
}

// The first shown main window of the process; kNoWindow until there is one.
WindowId mainWindowOf(X11Windows& display, ProcessId pid) {
    for (const TopLevelWindow& w : display.topLevelWindows()) {
        if (w.processId == pid && w.parent == kNoWindow && w.shown)
            return w.id;
    }
    return kNoWindow;
}

TEST_F(AvmoniUnderWine, RunsTheWindowedBuildAndKeepsItRunningAcrossAKill) {
    auto display = X11Windows::open();
    ASSERT_TRUE(display);
    const SupervisedRun run = runOf(ExeType::Cpu, "wine-windowed");
    AvmoniRun avmoni(run);
    ASSERT_TRUE(avmoni.ready() && WineSession::makeGameFolder(avmoni.gameFolder()));
    const auto& game = avmoni.gameFolder();
    // The stand-in opens its error pop-up this long after its start (it inherits Avmoni's
    // environment).
    ::setenv("AVSTANDIN_POPUP_MS", "2500", 1);
    ASSERT_TRUE(avmoni.start());
    ::unsetenv("AVSTANDIN_POPUP_MS");

    // Started from the game folder with the game's command line, through Wine.
    ProcessId first = 0;
    ASSERT_NO_FATAL_FAILURE(waitForTheServer(avmoni, run, first));

    // Found by its process id and minimised.
    WindowId window = kNoWindow;
    ASSERT_TRUE(waitUntil([&] { return (window = mainWindowOf(*display, first)) != kNoWindow; }));
    EXPECT_TRUE(waitUntil([&] { return display->isMinimized(window); }));
    EXPECT_TRUE(waitUntil([&] { return standinLines(game, "minimised") >= 1; }));

    // Its error pop-up goes at the next tick of the pop-up duty.
    ASSERT_TRUE(waitUntil([&] { return standinLines(game, "popup opened") == 1; }));
    EXPECT_TRUE(waitUntil([&] { return standinLines(game, "popup closed") == 1; }, 5s))
        << fileText(game / "standin.log");

    // The reconstruction key of the schedule arrives as a key press.
    EXPECT_TRUE(waitUntil([&] { return standinLines(game, "keydown 82") >= 1; }, 20s))
        << fileText(game / "standin.log");

    // A menu stays open through several ticks of the pop-up duty.
    ASSERT_TRUE(display->postKey(window, KeystrokeKind::KeyDown, 'M'));
    ASSERT_TRUE(waitUntil([&] { return standinLines(game, "menu opened") == 1; }));
    std::this_thread::sleep_for(3s);
    EXPECT_EQ(standinLines(game, "menu closed"), 0) << fileText(game / "standin.log");
    EXPECT_EQ(standinLines(game, "close"), 0) << "the game window itself is never closed";

    startedAgainAfterAKill(avmoni, run, first);
}

TEST_F(AvmoniUnderWine, RunsTheConsoleBuildOnItsTerminalAndKeepsItRunningAcrossAKill) {
    const SupervisedRun run = runOf(ExeType::ConsoleServer, "wine-console");
    AvmoniRun avmoni(run);
    ASSERT_TRUE(avmoni.ready() && WineSession::makeGameFolder(avmoni.gameFolder()));
    const auto& game = avmoni.gameFolder();
    ASSERT_TRUE(avmoni.start());

    ProcessId first = 0;
    ASSERT_NO_FATAL_FAILURE(waitForTheServer(avmoni, run, first));
    // The reconstruction key, typed into its terminal, is read as a character.
    EXPECT_TRUE(waitUntil([&] { return standinLines(game, "char 82") >= 1; }, 20s))
        << fileText(game / "standin.log");

    startedAgainAfterAKill(avmoni, run, first);
}

} // namespace
} // namespace av::test

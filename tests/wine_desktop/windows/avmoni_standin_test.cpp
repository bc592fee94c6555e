// Avmoni.exe --headless runs the Windows stand-in from the game folder as it runs the real
// game: the windowed build is found, minimised, its error pop-up closed (its menu left open),
// given the timed key and started again after it is killed; the console build gets the timed
// key in its own console and is started again after it is killed.

#include "av_test_programs.h"
#include "game_interface/adapter/system_game.h"
#include "tests/common/temp_folder.h"
#include "tests/support/wait_until.h"

#include "program_run.h"
#include "standin_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <thread>

namespace av::test {
namespace {

using namespace std::chrono_literals;

class AvmoniRunsTheStandin : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(makeStandinGameFolder(game));
        std::filesystem::create_directories(work);
    }
    void TearDown() override {
        _putenv_s("AVSTANDIN_POPUP_MS", "");
        for (const GameBuild& build : kGameBuilds) {
            for (unsigned long pid : processesNamed(std::string(build.executable)))
                killProcess(pid);
        }
    }

    // Avmoni.ini of a run that starts the server at once, keeps it running and reconstructs
    // (the key 'R') every two seconds.
    void writeSettings(ExeType type) {
        writeBytes(work / "Avmoni.ini",
                   "[ProgramData]\r\nFolderPath=" + game.string() +
                       "\r\nExeType=" + std::to_string(static_cast<int>(type)) +
                       "\r\nHandleName=standin\r\nMinimizeAV=1\r\nPort=7915\r\nStartUp=1\r\n"
                       "CheckRunning=1\r\nCloseErrorDialog=1\r\nResetAtInterval=1\r\n"
                       "ResetIntervalSec=2\r\n");
    }

    int lines(const std::string& line) const { return standinLines(game, line); }
    // The error log says nothing of the server (this build's capture may write its own line).
    // The error log holds nothing but the capture start's line: how it captures ("Capturing
    // A.B.C.D through ..."), or why it cannot.
    bool onlyCaptureLines() const {
        std::istringstream in(fileText(work / "MoniErrLog.txt"));
        for (std::string line; std::getline(in, line);) {
            if (line.find("Capturing ") == std::string::npos &&
                line.find("capture") == std::string::npos)
                return false;
        }
        return true;
    }
    std::string log() const { return fileText(game / "standin.log"); }
    std::string output() const {
        return fileText(work / "err.txt") + fileText(work / "MoniErrLog.txt");
    }

    // The one server of that build, started from the game folder with the game's command line.
    unsigned long waitForTheServer(ExeType type, int starts) {
        std::vector<unsigned long> servers;
        EXPECT_TRUE(waitUntil(
            [&] {
                servers = processesNamed(std::string(gameBuild(type).executable));
                return servers.size() == 1 &&
                       lines("started -server standin -netport 7915") == starts;
            },
            60s))
            << servers.size() << " running\n"
            << log() << output();
        return servers.empty() ? 0 : servers[0];
    }

    void killedAndStartedAgain(ExeType type, unsigned long first) {
        killProcess(first);
        const unsigned long second = waitForTheServer(type, 2);
        EXPECT_NE(second, first);
        EXPECT_TRUE(waitUntil([&] { return eventLog(work).size() >= 3; }));
        EXPECT_EQ(eventLog(work),
                  (std::vector<std::string>{"Start server", "Terminate server", "Start server"}));
    }

    TempFolder temp;
    const std::filesystem::path game = temp / "AVIORA";
    const std::filesystem::path work = temp / "avmoni";
    std::unique_ptr<GameWindows> windows = systemGameWindows();
};

TEST_F(AvmoniRunsTheStandin, TheWindowedBuildIsMinimisedItsPopupClosedAndKeptRunning) {
    writeSettings(ExeType::Cpu);
    // The stand-in inherits Avmoni's environment, and with it the delay of its pop-up.
    _putenv_s("AVSTANDIN_POPUP_MS", "2500");
    ProgramRun avmoni(AVMONI_BINARY, work, {"--headless", "--exit-after", "45"});
    ASSERT_TRUE(avmoni.started());
    const unsigned long first = waitForTheServer(ExeType::Cpu, 1);
    ASSERT_NE(first, 0u);

    WindowId window = kNoWindow;
    ASSERT_TRUE(waitUntil([&] {
        for (const TopLevelWindow& w : windows->topLevelWindows()) {
            if (w.processId == first && w.className == "AVIORAWINDOW")
                window = w.id;
        }
        return window != kNoWindow;
    }));
    EXPECT_TRUE(waitUntil([&] { return windows->isMinimized(window); })) << log();
    EXPECT_TRUE(waitUntil([&] { return lines("popup closed") == 1; })) << log();
    EXPECT_TRUE(waitUntil([&] { return lines("keydown 82") >= 1; }, 20s)) << log();

    // A menu stays open through several ticks of the pop-up duty.
    ASSERT_TRUE(windows->postKey(window, KeystrokeKind::KeyDown, 'M'));
    ASSERT_TRUE(waitUntil([&] { return lines("menu opened") == 1; })) << log();
    std::this_thread::sleep_for(3s);
    EXPECT_EQ(lines("menu closed"), 0) << log();
    EXPECT_EQ(lines("close"), 0) << "the game window itself is never closed";

    killedAndStartedAgain(ExeType::Cpu, first);
    EXPECT_EQ(avmoni.waitForExit(90000), 0) << output();
    EXPECT_TRUE(onlyCaptureLines()) << output();
}

TEST_F(AvmoniRunsTheStandin, TheConsoleBuildGetsTheTimedKeyAndIsKeptRunning) {
    writeSettings(ExeType::ConsoleServer);
    ProgramRun avmoni(AVMONI_BINARY, work, {"--headless", "--exit-after", "30"});
    ASSERT_TRUE(avmoni.started());
    const unsigned long first = waitForTheServer(ExeType::ConsoleServer, 1);
    ASSERT_NE(first, 0u);
    EXPECT_TRUE(waitUntil([&] { return standinLetters(game, 'r') >= 1; }, 20s)) << log();

    killedAndStartedAgain(ExeType::ConsoleServer, first);
    EXPECT_EQ(avmoni.waitForExit(90000), 0) << output();
    EXPECT_TRUE(onlyCaptureLines()) << output();
}

} // namespace
} // namespace av::test

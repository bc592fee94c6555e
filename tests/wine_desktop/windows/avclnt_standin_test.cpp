// Avclnt.exe started with a command line starts the Windows stand-in as the game client at once
// (quick connect with the previous start's values) and closes the error pop-up the client
// opens; the start-up program starts too.

#include "av_test_programs.h"
#include "tests/common/temp_folder.h"
#include "tests/support/wait_until.h"

#include "program_run.h"
#include "standin_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

namespace av::test {
namespace {

using namespace std::chrono_literals;

// The stand-ins a test started end with it, also when it stops at a failed assertion.
struct EndStandins {
    ~EndStandins() {
        for (const char* exe : {"simcore.exe", "simcoreo.exe"}) {
            for (unsigned long pid : processesNamed(exe))
                killProcess(pid);
        }
    }
};

TEST(AvclntRunsTheStandin, QuickConnectStartsTheClientAndClosesItsPopup) {
    if (!AV_AVCLNT_HAS_WINDOW)
        GTEST_SKIP() << "Avclnt is built without its window (quick connect needs it)";
    TempFolder dir;
    const EndStandins endStandins;
    const auto game = dir / "AVIORA";
    const auto work = dir / "avclnt";
    ASSERT_TRUE(makeStandinGameFolder(game));
    std::filesystem::create_directories(work);
    // No capture (StartUp=0): the stand-in speaks no game protocol, and nothing is sent. The
    // start-up program's line is written as a Windows user writes it, its path with
    // backslashes (the temporary folder has no blanks, so no quotes).
    const std::string startupPath = (game / "simcoreo.exe").string();
    ASSERT_NE(startupPath.find('\\'), std::string::npos) << startupPath;
    writeBytes(work / "Avclnt.ini",
               "[ProgramData]\r\nStartUp=0\r\nCloseError=1\r\nCommnadStart=" + startupPath +
                   " -startup\r\nBaseDir=" + game.string() +
                   "\r\nBaseExe=\\simcore.exe\r\nPrevServer=Alpha\r\nPrevUser=pilot\r\n"
                   "PrevHost=127.0.0.1\r\nPrevPort=7916\r\n"
                   "[DialogData]\r\nCloseErrorInterval=200\r\n");
    _putenv_s("AVSTANDIN_POPUP_MS", "2500");
    {
        ProgramRun avclnt(AVCLNT_BINARY, work, {"--exit-after", "30", "--", "-quick"});
        _putenv_s("AVSTANDIN_POPUP_MS", "");
        ASSERT_TRUE(avclnt.started());
        const auto log = [&] {
            return fileText(game / "standin.log") + fileText(work / "err.txt") +
                   fileText(work / "MoniErrLog.txt");
        };
        EXPECT_TRUE(waitUntil(
            [&] {
                return standinLines(game,
                                    "started -quick -client pilot 127.0.0.1 -netport 7916") == 1;
            },
            60s))
            << log();
        EXPECT_TRUE(waitUntil([&] { return standinLines(game, "started -startup") == 1; }, 30s))
            << log() << fileText(work / "Avclnt.ini");
        // Both programs open a pop-up; the one of the game Avclnt started goes.
        ASSERT_TRUE(waitUntil([&] { return standinLines(game, "popup opened") == 2; }, 20s))
            << log();
        EXPECT_TRUE(waitUntil([&] { return standinLines(game, "popup closed") == 1; })) << log();
        std::this_thread::sleep_for(1s);
        EXPECT_EQ(standinLines(game, "close"), 0) << "the game window itself stays";
        EXPECT_EQ(avclnt.waitForExit(90000), 0) << log();
        EXPECT_FALSE(std::filesystem::exists(work / "MoniErrLog.txt")) << log();
    }
}

} // namespace
} // namespace av::test

// Avclnt, with its window under the private X server, started with a command line: it starts
// the Windows stand-in as the game client through Wine at once (quick connect with the
// previous start's values) and closes the error pop-up the client opens; a start-up program
// that is a Windows program starts through Wine too.

#include "av_test_programs.h"
#include "tests/common/temp_folder.h"
#include "tests/support/linux/child_process.h"
#include "tests/support/wait_until.h"

#include "wine_session.h"

#include <gtest/gtest.h>

#include <thread>

namespace av::test {
namespace {

using namespace std::chrono_literals;

using AvclntUnderWine = WineTest;

TEST_F(AvclntUnderWine, QuickConnectStartsTheWindowsClientAndClosesItsPopup) {
    if (!AV_AVCLNT_HAS_WINDOW)
        GTEST_SKIP() << "Avclnt is built without its window (quick connect needs it)";

    TempFolder dir;
    const auto game = dir / "AVIORA";
    ASSERT_TRUE(WineSession::makeGameFolder(game));
    std::filesystem::create_directories(dir / "avclnt");
    // No capture (StartUp=0): the stand-in speaks no game protocol, and nothing is sent.
    writeBytes(dir / "avclnt/Avclnt.ini",
               "[ProgramData]\r\nStartUp=0\r\nCloseError=1\r\nCommnadStart=" +
                   (game / "simcoreo.exe").string() + " -startup\r\nBaseDir=" + game.string() +
                   "\r\nBaseExe=/simcore.exe\r\nPrevServer=Alpha\r\nPrevUser=pilot\r\n"
                   "PrevHost=127.0.0.1\r\nPrevPort=7916\r\n"
                   "[DialogData]\r\nCloseErrorInterval=200\r\n"
                   "[Wine]\r\nPrefix=" +
                   WineSession::shared().prefix().string() + "\r\n");

    ChildSpec child;
    child.argv = {AVCLNT_BINARY, "--exit-after", "90", "--", "-quick"};
    child.workingFolder = dir / "avclnt";
    // A real X window; the stand-in opens its pop-up this long after its start.
    child.environment = {{"QT_QPA_PLATFORM", "xcb"}, {"AVSTANDIN_POPUP_MS", "2500"}};
    child.stdoutFile = dir / "avclnt.out";
    child.stderrFile = dir / "avclnt.err";
    ChildProcess avclnt;
    ASSERT_TRUE(avclnt.start(child));

    EXPECT_TRUE(waitUntil(
        [&] {
            return standinLines(game, "started -quick -client pilot 127.0.0.1 -netport 7916") == 1;
        },
        60s))
        << fileText(game / "standin.log") << readFile(dir / "avclnt.err")
        << readFile(dir / "avclnt/MoniErrLog.txt");
    EXPECT_TRUE(waitUntil([&] { return standinLines(game, "started -startup") == 1; }, 30s))
        << fileText(game / "standin.log");
    // Both programs open a pop-up; the one of the game Avclnt started goes.
    ASSERT_TRUE(waitUntil([&] { return standinLines(game, "popup opened") == 2; }, 20s));
    EXPECT_TRUE(waitUntil([&] { return standinLines(game, "popup closed") == 1; }))
        << fileText(game / "standin.log");
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(standinLines(game, "close"), 0) << "the game window itself stays";

    EXPECT_EQ(avclnt.stop(), 0) << readFile(dir / "avclnt.err");
    EXPECT_FALSE(std::filesystem::exists(dir / "avclnt/MoniErrLog.txt"))
        << readFile(dir / "avclnt/MoniErrLog.txt");
}

} // namespace
} // namespace av::test

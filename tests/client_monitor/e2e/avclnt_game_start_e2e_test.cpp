// Avclnt with its window, under a private X server, on the client host of two test hosts,
// started with a command line: it starts the stand-in game's client at once with the previous
// start's values and the command line's words ahead of them, names the connection's window
// after the server, and closes the error pop-up the client opens.

#include "av_test_programs.h"
#include "game_interface/linux/linux_game_windows.h"
#include "tests/common/temp_folder.h"
#include "tests/support/linux/test_hosts.h"
#include "tests/support/linux/x11_session.h"

#include "host_process.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace av {
namespace {

using test::HostProcess;
using test::readBytes;
using test::waitForText;
using test::writeBytes;

// The arguments a process was started with.
std::vector<std::string> commandLineOf(ProcessId pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    const std::string all{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<std::string> words;
    std::size_t from = 0;
    for (std::size_t at; (at = all.find('\0', from)) != std::string::npos; from = at + 1)
        words.push_back(all.substr(from, at - from));
    return words;
}

// The process id of the "START ... pid=N" line of an avsim log; 0 until there is one.
ProcessId startedPid(const std::filesystem::path& log) {
    const std::string text = readBytes(log);
    const auto start = text.find(" START ");
    if (start == std::string::npos)
        return 0;
    const auto pid = text.find(" pid=", start);
    return pid == std::string::npos ? 0 : static_cast<ProcessId>(std::stoul(text.substr(pid + 5)));
}

// Whether some top-level window's title holds `part`, within 30 s.
bool waitForWindowTitle(GameWindows& windows, const std::string& part, std::string& seen) {
    for (int i = 0; i < 600; ++i) {
        seen.clear();
        for (const TopLevelWindow& w : windows.topLevelWindows()) {
            seen += w.title + "\n";
            if (w.title.find(part) != std::string::npos)
                return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// Kills the detached game client when the test ends, however it ends.
struct KillAtEnd {
    ProcessId pid = 0;
    ~KillAtEnd() {
        if (pid != 0)
            ::kill(static_cast<pid_t>(pid), SIGKILL);
    }
};

TEST(AvclntGameStartEndToEnd, ACommandLineStartsTheClientWhoseConnectionAndPopupAvclntHandles) {
    if (const std::string why = test::TestHosts::unavailableReason(); !why.empty())
        GTEST_SKIP() << why;
    test::X11Session x11;
    std::string error;
    ASSERT_TRUE(x11.start(error)) << error;
    // Avclnt's window must be a real X window here; the suite's runner picks the offscreen
    // platform for everything else.
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    test::TestHosts hosts({"server", "client"});
    ASSERT_TRUE(hosts.ok());
    const std::string serverAddress = hosts.address("server");

    test::TempFolder dir;
    const auto game = dir / "game";
    ASSERT_EQ(std::system(("'" + std::string(AVSIM_BINARY) + "' --make-game-folder '" +
                           game.string() + "' >/dev/null")
                              .c_str()),
              0);
    std::filesystem::create_directories(dir / "avclnt");
    // PrevPath is overwritten by the command line's start.
    writeBytes(dir / "avclnt/Avclnt.ini",
               "[ProgramData]\r\nStartUp=1\r\nUseIP=0\r\nPort=7915\r\nCloseError=1\r\n"
               "BaseDir=" +
                   game.string() +
                   "\r\nBaseExe=/simcore.exe\r\n"
                   "PrevServer=Alpha\r\nPrevUser=pilot\r\nPrevHost=" +
                   serverAddress +
                   "\r\nPrevPort=7916\r\nPrevPath=/nowhere/simcore.exe\r\n"
                   "[DialogData]\r\nCloseErrorInterval=200\r\nRedrawInterval=200\r\n");

    HostProcess server(hosts.name("server"), dir.path(), dir / "server.log", AVSIM_BINARY,
                       {"-server", "E2E", "-netport", "7916", "--exit-after", "120"});
    ASSERT_TRUE(server.started());
    ASSERT_TRUE(waitForText(dir / "server.log", " LISTEN"));

    const std::string clientLog = (dir / "client.log").string();
    HostProcess avclnt(hosts.name("client"), dir / "avclnt", dir / "avclnt.out", AVCLNT_BINARY,
                       {"--exit-after", "120", "--", "--log", QString::fromStdString(clientLog),
                        "--popup-after", "3000"});
    ASSERT_TRUE(avclnt.started());

    // The client, started by Avclnt with the command line's words first.
    ASSERT_TRUE(waitForText(clientLog, " START ")) << readBytes(dir / "avclnt.out.err");
    KillAtEnd client{startedPid(clientLog)};
    ASSERT_NE(client.pid, 0u);
    EXPECT_EQ(commandLineOf(client.pid),
              (std::vector<std::string>{(game / "simcore.exe").string(), "--log", clientLog,
                                        "--popup-after", "3000", "-client", "pilot", serverAddress,
                                        "-netport", "7916"}));
    ASSERT_TRUE(waitForText(clientLog, " CONNECTED ")) << readBytes(clientLog);

    // Its connection is watched in a window named after the server.
    LinuxGameWindows windows;
    ASSERT_TRUE(windows.hasDisplay());
    std::string titles;
    EXPECT_TRUE(waitForWindowTitle(windows, "Alpha - AIRBASE1", titles)) << titles;

    // The pop-up the client opens goes; the client's window stays.
    ASSERT_TRUE(waitForText(clientLog, " POPUP_OPENED ")) << readBytes(clientLog);
    EXPECT_TRUE(waitForText(clientLog, " POPUP_CLOSED ")) << readBytes(clientLog);
    EXPECT_EQ(readBytes(clientLog).find(" CLOSE_REQUEST"), std::string::npos);
    EXPECT_TRUE(processAlive(client.pid));

    avclnt.terminate();
    ASSERT_EQ(avclnt.wait(30000), 0) << readBytes(dir / "avclnt.out.err");
    const std::string ini = readBytes(dir / "avclnt/Avclnt.ini");
    EXPECT_NE(ini.find("PrevPath=" + (game / "simcore.exe").string() + " --log " + clientLog +
                       " --popup-after 3000\r\n"),
              std::string::npos)
        << ini;
    EXPECT_FALSE(std::filesystem::exists(dir / "avclnt/MoniErrLog.txt"))
        << readBytes(dir / "avclnt/MoniErrLog.txt");
    // The game outlives the monitor.
    EXPECT_TRUE(processAlive(client.pid));
}

} // namespace
} // namespace av

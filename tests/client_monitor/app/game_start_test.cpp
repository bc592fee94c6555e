// Game starts through the application object: the values that reach the launcher, the address
// lookup that finishes the start later, the server port list, the pending launch, and the
// error-dialog duty's timers, over a window system held in memory.

#include "client_monitor/app/cavclntapp.h"

#include "capture/core/raw_address.h"
#include "tests/capture/datagram_builder.h"
#include "tests/client_monitor/app/recording_avclnt_parts.h"
#include "tests/common/temp_folder.h"
#include "tests/server_monitor/fake_game_windows.h"
#include "tests/support/qt_wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace av {
namespace {

using test::readBytes;
using test::TempFolder;
using test::writeBytes;

class GameStart : public ::testing::Test {
protected:
    GameStart() : clock(1'700'000'000) { test::qtApp(); }

    // The application over a settings file with these [ProgramData] lines, started up
    // without monitoring, its game windows held in memory.
    CAvclntApp& make(const std::string& programData) {
        writeBytes(dir / "Avclnt.ini", "[ProgramData]\r\n" + programData + "StartUp=0\r\n");
        app.reset();
        parts = std::make_shared<test::RecordingAvclntParts>();
        app = std::make_unique<CAvclntApp>(dir.path(), dir.path().string(), clock, parts);
        app->startUp();
        return *app;
    }

    test::FakeGameWindows& windows() { return parts->windows; }

    bool waitForStarts() {
        return test::waitFor([&] { return app->games().startsPending() == 0; });
    }

    std::vector<std::uint16_t> ports() const {
        const auto p = app->serverPorts().ports();
        return {p.begin(), p.end()};
    }

    std::string errorLog() const { return readBytes(dir / "MoniErrLog.txt"); }

    TempFolder dir;
    ManualClock clock;
    std::shared_ptr<test::RecordingAvclntParts> parts;
    std::unique_ptr<CAvclntApp> app;
};

const std::string kPrevious =
    "PrevServer=Alpha\r\nPrevUser=pilot\r\nPrevHost=10.0.0.9\r\nPrevPath=/g/simcore.exe\r\n";

TEST_F(GameStart, QuickConnectStartsTheClientOnceTheAddressIsKnown) {
    CAvclntApp& a = make(kPrevious + "PrevPort=7916\r\n");
    ASSERT_TRUE(a.quickConnect());
    // Nothing waits for the answer: the start finishes in a later event.
    EXPECT_TRUE(windows().launches().empty());
    EXPECT_EQ(a.games().startsPending(), 1);
    ASSERT_TRUE(waitForStarts());

    ASSERT_EQ(windows().launches().size(), 1u);
    const test::Launch& launch = windows().launches()[0];
    EXPECT_EQ(launch.arguments, (ArgumentVector{"/g/simcore.exe", "-client", "pilot", "10.0.0.9",
                                                "-netport", "7916"}));
    EXPECT_EQ(launch.workingFolder, "/g");
    EXPECT_FALSE(launch.options.onTerminal);
    EXPECT_EQ(a.games().lastGameFolder(), "/g");

    const PendingLaunch& pending = a.router().pendingLaunch();
    EXPECT_EQ(pending.processId, windows().lastPid());
    EXPECT_EQ(pending.serverAddress, "10.0.0.9");
    EXPECT_EQ(pending.serverName, "Alpha");
    EXPECT_EQ(pending.closeErrorTimer, 100);
    EXPECT_TRUE(a.games().closeErrorTimers().isRunning(avclnt::kGameWindowSearchTimer));
    ASSERT_NE(a.games().errorCloser(), nullptr);
    EXPECT_EQ(a.games().errorCloser()->searching(), windows().lastPid());

    // The port joins the list once, however often the game is started.
    ASSERT_TRUE(a.quickConnect());
    ASSERT_TRUE(waitForStarts());
    EXPECT_EQ(windows().launches().size(), 2u);
    EXPECT_EQ(ports(), (std::vector<std::uint16_t>{7915, 7916, 0, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(std::filesystem::exists(dir / "MoniErrLog.txt"));
}

TEST_F(GameStart, TheAddressIsResolvedAndAFailedLookupStillStartsTheGame) {
    struct Case {
        std::string host;
        std::string address;
    };
    // Names that need no name server: one from the hosts file, one that is no name at all.
    const Case cases[] = {{"localhost", "127.0.0.1"}, {"bad..name", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        CAvclntApp& a = make("PrevUser=pilot\r\nPrevHost=" + c.host +
                             "\r\nPrevPath=/g/simcore.exe\r\nPrevPort=0\r\n");
        ASSERT_TRUE(a.quickConnect());
        ASSERT_TRUE(waitForStarts());
        EXPECT_EQ(windows().launches().back().arguments,
                  (ArgumentVector{"/g/simcore.exe", "-client", "pilot", c.host}));
        EXPECT_EQ(a.router().pendingLaunch().serverAddress, c.address);
    }
}

TEST_F(GameStart, NothingStartsWithoutItsValuesAndATooLongCommandLineIsLogged) {
    for (const std::string& missing : {std::string("PrevUser=\r\n"), std::string("PrevHost=\r\n"),
                                       std::string("PrevPath=\r\n")}) {
        CAvclntApp& a = make(missing + kPrevious);
        EXPECT_FALSE(a.quickConnect()) << missing;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "MoniErrLog.txt"));

    // The first PrevPath counts.
    CAvclntApp& a = make("PrevPath=/g/" + std::string(600, 'x') + "/simcore.exe\r\n" + kPrevious +
                         "PrevPort=7916\r\n");
    EXPECT_FALSE(a.quickConnect());
    EXPECT_EQ(a.games().startsPending(), 0);
    test::runEventsFor(std::chrono::milliseconds(50));
    EXPECT_TRUE(windows().launches().empty());
    EXPECT_EQ(ports()[1], 0);
    const std::string log = errorLog();
    EXPECT_NE(log.find(" Game command line too long. Game not started.\r\n"), std::string::npos)
        << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1);
}

TEST_F(GameStart, AFailedStartIsSilentAndLeavesThePendingLaunchAlone) {
    CAvclntApp& a = make(kPrevious + "PrevPort=7916\r\n");
    windows().failNextLaunch();
    ASSERT_TRUE(a.quickConnect());
    ASSERT_TRUE(waitForStarts());
    EXPECT_EQ(windows().launches().size(), 1u);
    EXPECT_EQ(a.router().pendingLaunch().serverName, "");
    EXPECT_FALSE(a.games().closeErrorTimers().isRunning(avclnt::kGameWindowSearchTimer));
    EXPECT_EQ(ports()[1], 7916); // the port was listed before the start
    EXPECT_FALSE(std::filesystem::exists(dir / "MoniErrLog.txt"));
}

TEST_F(GameStart, TheSelectionsRandomNumberReachesTheGameAndThePreviousStartOnly) {
    CAvclntApp& a = make("");
    ASSERT_TRUE(a.connectTo({"Beta", "pilot%RANDOM", "10.0.0.8", "/my games/simcore.exe", 0}));
    ASSERT_TRUE(waitForStarts());
    const std::string user = a.settings().previous.user;
    ASSERT_EQ(user.size(), 8u) << user;
    EXPECT_EQ(user.substr(0, 5), "pilot");
    const int number = std::stoi(user.substr(5));
    EXPECT_TRUE(number >= 10 && number <= 998 && !avclnt::isExcludedUserNumber(number)) << user;
    ASSERT_EQ(windows().launches().size(), 1u);
    EXPECT_EQ(windows().launches()[0].arguments,
              (ArgumentVector{"/my games/simcore.exe", "-client", user, "10.0.0.8"}));
    EXPECT_EQ(windows().launches()[0].workingFolder, "/my games");
    EXPECT_EQ(a.router().pendingLaunch().serverName, "Beta");

    a.shutDown();
    const std::string ini = readBytes(dir / "Avclnt.ini");
    EXPECT_NE(ini.find("PrevUser=" + user + "\r\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("PrevPath='/my games/simcore.exe'\r\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("PrevServer=Beta\r\n"), std::string::npos) << ini;
}

TEST_F(GameStart, TheProgramsCommandLineGoesAheadOfTheClientOptions) {
    CAvclntApp& a = make("BaseDir=/home/me/AVIORA\r\nBaseExe=/simcore.exe\r\n" + kPrevious +
                         "PrevPort=7915\r\n");
    const std::vector<std::string> arguments{"--log", "/tmp/my log.txt"};
    ASSERT_TRUE(a.quickConnectWithArguments(arguments));
    EXPECT_EQ(a.settings().previous.path, "/home/me/AVIORA/simcore.exe --log '/tmp/my log.txt'");
    ASSERT_TRUE(waitForStarts());
    ASSERT_EQ(windows().launches().size(), 1u);
    EXPECT_EQ(windows().launches()[0].arguments,
              (ArgumentVector{"/home/me/AVIORA/simcore.exe", "--log", "/tmp/my log.txt", "-client",
                              "pilot", "10.0.0.9", "-netport", "7915"}));
    EXPECT_EQ(windows().launches()[0].workingFolder, "/home/me/AVIORA");
}

TEST_F(GameStart, AConnectionOfTheStartThatEndsStopsItsWindowsTimer) {
    CAvclntApp& a = make(kPrevious + "PrevPort=7916\r\nCloseError=1\r\n");
    a.setFixedLocalAddresses({rawAddress(10, 0, 0, 2)});
    ASSERT_TRUE(a.loadLocalAddresses());
    ASSERT_TRUE(a.quickConnect());
    ASSERT_TRUE(waitForStarts());
    const WindowId game = windows().addMainWindow(windows().lastPid(), "AVIORAWINDOW");
    a.closeErrorTimerDue(avclnt::kGameWindowSearchTimer);
    EXPECT_FALSE(a.games().closeErrorTimers().isRunning(avclnt::kGameWindowSearchTimer));
    EXPECT_TRUE(a.games().closeErrorTimers().isRunning(100));

    // The timer ticks on its own and closes the window's error pop-up.
    windows().setPopup(game, PopupWindow{0x99, "Dialog"});
    EXPECT_TRUE(test::waitFor([&] { return !windows().posted().empty(); }));
    EXPECT_EQ(windows().posted()[0], test::closePosted(0x99));

    test::DatagramSpec s;
    s.source = {10, 0, 0, 9};
    s.destination = {10, 0, 0, 2};
    s.sourcePort = 7916;
    s.destinationPort = 40000;
    a.onDatagram(test::buildDatagram(s), 0);
    ASSERT_EQ(a.router().portMap().at(40000).closeErrorTimer, 100);
    EXPECT_TRUE(a.games().closeErrorTimers().isRunning(100));
    s.flags = 0x11; // FIN+ACK
    a.onDatagram(test::buildDatagram(s), 0);
    EXPECT_FALSE(a.games().closeErrorTimers().isRunning(100));
}

} // namespace
} // namespace av

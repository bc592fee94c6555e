// Avmoni --headless with Glimit=1 and limits +7/-3 beside a stand-in game server on loopback:
// one bot at 8 G is damaged at one unit per second from its 31st state on, one at 5 G is left
// alone, and the chat comes from the limiter's connection.

#include "av_test_programs.h"
#include "tests/avsim/linux/avsim_support.h"
#include "tests/common/temp_folder.h"
#include "tests/server_monitor/glimiter/damage_pace.h"
#include "tests/support/linux/child_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace av::test {
namespace {

using namespace std::chrono_literals;

constexpr double kIntervalSeconds = 1.0;

std::string readAll(const std::filesystem::path& file) {
    return readBytes(file);
}

TEST(GlimitEndToEnd, TheLimiterDamagesOnlyTheAircraftBeyondItsLimitsAtItsPace) {
    TempFolder dir;
    const auto serverLog = dir / "server.log";

    Child server(avsimPath(),
                 {"-server", "Main", "-netport", "0", "--listen", "127.0.0.1", "--log",
                  serverLog.string(), "--strength", "100000", "--exit-after", "90"},
                 Child::Io{-1, dir / "server.out"});
    ASSERT_TRUE(server.started());
    const auto port = waitForListen(serverLog);
    ASSERT_TRUE(port) << "the server did not listen";

    writeBytes(dir / "Avmoni.ini", "[ProgramData]\r\n"
                                   "Port=" +
                                       std::to_string(*port) +
                                       "\r\n"
                                       "ChatLog=1\r\n"
                                       "[AvmoniDlg]\r\n"
                                       "Glimit=1\r\n"
                                       "[BanGravity]\r\n"
                                       "Max=7\r\n"
                                       "Min=-3\r\n"
                                       "Interval=1000\r\n");
    // Avmoni runs in its own working folder, where it finds Avmoni.ini and writes its logs.
    ChildProcess avmoni;
    ChildSpec setup;
    setup.argv = {AVMONI_BINARY, "--headless", "--exit-after", "60"};
    setup.workingFolder = dir.path();
    setup.stdoutFile = dir / "avmoni.out";
    setup.stderrFile = dir / "avmoni.err";
    ASSERT_TRUE(avmoni.start(setup));
    ASSERT_TRUE(waitForLine(serverLog, eventIs("LOGIN", {{"user", "Glim=+7-3"}}), 15s))
        << "the limiter did not log in";

    // Three seconds of unjudged states at ten a second, then about seven at their G.
    Child bots(avsimPath(),
               {"-netport", std::to_string(*port), "--log", (dir / "bots.log").string(),
                "--exit-after", "20", "--bot", "user=hot g=8 rate=10 chat=1:hello leave=10",
                "--bot", "user=cool g=5 rate=10 leave=10"},
               Child::Io{-1, dir / "bots.out"});
    ASSERT_TRUE(bots.started());
    const auto botsStatus = bots.wait(30s);
    ASSERT_TRUE(botsStatus) << "the bots did not finish";
    EXPECT_EQ(*botsStatus, 0);
    ASSERT_TRUE(waitForLine(serverLog, eventIs("LEAVE", {{"user", "hot"}}), 5s));

    const auto avmoniStatus = avmoni.stop(15s);
    ASSERT_TRUE(avmoniStatus) << "Avmoni did not end";
    EXPECT_EQ(*avmoniStatus, 0);
    server.stop();

    const auto lines = readLog(serverLog);
    const auto damage = checkDamagePace(lines, "Glim=+7-3", "hot", kIntervalSeconds);
    EXPECT_GE(damage.size(), 4u);

    // The chat shown and logged is the limiter's: the bot's line reached it.
    const std::string out = readAll(dir / "avmoni.out");
    EXPECT_NE(out.find("CHAT\t(hot)hello\n"), std::string::npos) << out;
    std::string chatLog;
    for (const auto& file : std::filesystem::directory_iterator(dir / "Log")) {
        if (file.path().filename().string().starts_with("chat"))
            chatLog += readAll(file.path());
    }
    EXPECT_NE(chatLog.find("] (hot)hello\r\n"), std::string::npos) << chatLog;
}

TEST(GlimitEndToEnd, TheLimiterLogsInAgainWithinItsRetryPeriodAfterItsServerIsKilled) {
    TempFolder dir;
    const auto firstLog = dir / "first.log";
    const auto secondLog = dir / "second.log";
    const auto startServer = [&](const std::filesystem::path& log, int port) {
        return std::make_unique<Child>(avsimPath(),
                                       std::vector<std::string>{"-server", "Main", "-netport",
                                                                std::to_string(port), "--listen",
                                                                "127.0.0.1", "--log", log.string(),
                                                                "--exit-after", "60"},
                                       Child::Io{-1, dir / (log.stem().string() + ".out")});
    };
    auto server = startServer(firstLog, 0);
    ASSERT_TRUE(server->started());
    const auto port = waitForListen(firstLog);
    ASSERT_TRUE(port) << "the server did not listen";

    writeBytes(dir / "Avmoni.ini", "[ProgramData]\r\nPort=" + std::to_string(*port) +
                                       "\r\n[AvmoniDlg]\r\nGlimit=1\r\n");
    ChildProcess avmoni;
    ChildSpec setup;
    setup.argv = {AVMONI_BINARY, "--headless", "--exit-after", "60"};
    setup.workingFolder = dir.path();
    setup.stdoutFile = dir / "avmoni.out";
    setup.stderrFile = dir / "avmoni.err";
    ASSERT_TRUE(avmoni.start(setup));
    // Nobody else logs in to this server.
    const auto login = waitForLine(firstLog, eventIs("LOGIN"), 15s);
    ASSERT_TRUE(login) << "the limiter did not log in";
    const std::string limiter = (*login)["user"];

    // The server dies without a word; a new one takes the same port.
    server->signal(SIGKILL);
    ASSERT_TRUE(server->wait(5s));
    server = startServer(secondLog, *port);
    ASSERT_TRUE(server->started());
    ASSERT_EQ(waitForListen(secondLog), port);
    // The limiter tries again every six seconds; a margin for a slow start of the server.
    EXPECT_TRUE(waitForLine(secondLog, eventIs("LOGIN", {{"user", limiter}}), 9s))
        << "the limiter did not log in again\n"
        << readAll(dir / "avmoni.out") << readAll(dir / "MoniErrLog.txt");

    const auto avmoniStatus = avmoni.stop(15s);
    ASSERT_TRUE(avmoniStatus) << "Avmoni did not end";
    EXPECT_EQ(*avmoniStatus, 0);
}

} // namespace
} // namespace av::test

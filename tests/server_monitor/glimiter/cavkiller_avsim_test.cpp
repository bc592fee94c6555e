// The G limiter as a client of the stand-in game's server over loopback: what the server logs
// of its login, answers, keep-alives and reconnection, and of the damage it sends for bots
// that pull G.

#include "server_monitor/glimiter/adapter/cavkiller.h"

#include "server_monitor/settings/core/settings_store.h"
#include "tests/avsim/linux/avsim_support.h"
#include "tests/common/temp_folder.h"
#include "tests/server_monitor/glimiter/damage_pace.h"
#include "tests/support/qt_wait.h"

#include <gtest/gtest.h>

#include <deque>

#include <QSignalSpy>

#include <chrono>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace av {
namespace {

using namespace std::chrono_literals;
using test::Child;
using test::eventIs;
using test::LinePredicate;
using test::LogLine;
using test::readLog;
using test::select;
using test::TempFolder;
using test::waitFor;

constexpr double kIntervalSeconds = 1.0;

class CAvkillerAvsimTest : public ::testing::Test {
protected:
    CAvkillerAvsimTest() {
        test::qtApp();
        Profile profile(dir / "Avmoni.ini");
        profile.writeString("BanGravity", "Max", "7");
        profile.writeString("BanGravity", "Min", "-3");
        profile.writeInt("BanGravity", "Interval", 1000);
    }

    std::filesystem::path serverLog() const { return dir / "server.log"; }
    std::filesystem::path botsLog() const { return dir / "bots.log"; }

    // A server on 127.0.0.1 (port 0: a free one); its port once it listens.
    void startServer(int port = 0) {
        std::filesystem::remove(serverLog());
        server = std::make_unique<Child>(
            test::avsimPath(),
            std::vector<std::string>{"-server", "Main", "-netport", std::to_string(port),
                                     "--listen", "127.0.0.1", "--log", serverLog().string(),
                                     "--strength", "100000", "--echo-interval", "500",
                                     "--answer-timeout", "2000", "--exit-after", "80"},
            Child::Io{-1, dir / "server.out"});
        ASSERT_TRUE(server->started());
        const auto listening = test::waitForListen(serverLog());
        ASSERT_TRUE(listening) << "the server did not listen";
        port_ = static_cast<std::uint16_t>(*listening);
    }

    void startBots(const std::vector<std::string>& botScripts, int exitAfterSeconds) {
        std::vector<std::string> args = {"-netport",     std::to_string(port_),
                                         "--log",        botsLog().string(),
                                         "--exit-after", std::to_string(exitAfterSeconds)};
        for (const std::string& s : botScripts) {
            args.push_back("--bot");
            args.push_back(s);
        }
        bots = std::make_unique<Child>(test::avsimPath(), args, Child::Io{-1, dir / "bots.out"});
        ASSERT_TRUE(bots->started());
    }

    // Waits for the bots' process to end, with our event loop running meanwhile.
    bool botsEnded(std::chrono::milliseconds limit) {
        return waitFor([&] { return bots->wait(0ms).has_value(); }, limit);
    }

    std::unique_ptr<CAvkiller> startLimiter(CAvconnect::Timing timing = {}) {
        auto k = std::make_unique<CAvkiller>(loadedSettings(), clock, dir.path(), nullptr, timing);
        k->Open();
        EXPECT_TRUE(k->ConnectAsLimiter(CAvconnect::kLoopback, port_));
        return k;
    }

    // Runs our event loop until the server's log has a line that satisfies `p`.
    std::optional<LogLine> awaitLine(const LinePredicate& p,
                                     std::chrono::milliseconds limit = 10s) {
        std::optional<LogLine> found;
        waitFor(
            [&] {
                const auto lines = select(readLog(serverLog()), p);
                if (!lines.empty())
                    found = lines.front();
                return found.has_value();
            },
            limit);
        return found;
    }

    std::vector<LogLine> serverLines(const LinePredicate& p) const {
        return select(readLog(serverLog()), p);
    }

    TempFolder dir;
    // One store per client, read as the application reads it at start-up; each outlives its
    // client.
    std::deque<avmoni::SettingsStore> stores;
    avmoni::SettingsStore& loadedSettings() {
        avmoni::SettingsStore& store = stores.emplace_back(dir / "Avmoni.ini", dir.path().string());
        store.load();
        return store;
    }
    SystemClock clock;
    std::unique_ptr<Child> server;
    std::unique_ptr<Child> bots;
    std::uint16_t port_ = 0;
};

TEST_F(CAvkillerAvsimTest, LogsInAnswersTheHandshakeAndKeepsAlive) {
    startServer();
    auto k = startLimiter({.keepAliveMs = 400});
    const auto login = awaitLine(eventIs("RECV", {{"type", "1"}}));
    ASSERT_TRUE(login);
    EXPECT_EQ((*login)["user"], "Glim=+7-3");
    EXPECT_EQ((*login)["version"], "20080220");
    EXPECT_EQ((*login)["size"], "28"); // 20 payload bytes
    const std::string conn = (*login)["conn"];

    // The five answers to the field name in their order, then those to types 16 and 33.
    ASSERT_TRUE(awaitLine(eventIs("ANSWERED", {{"conn", conn}, {"request", "33"}})));
    const auto answers = serverLines(eventIs("ANSWERED", {{"conn", conn}}));
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"4", "6(9,0)"}, {"4", "6(10,0)"}, {"4", "6(11,0)"}, {"4", "4(echo)"},
        {"4", "33"},     {"16", "6(7,0)"}, {"33", "6(4,0)"},
    };
    ASSERT_GE(answers.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(answers[i]["request"], expected[i].first) << i;
        EXPECT_EQ(answers[i]["answer"], expected[i].second) << i;
        EXPECT_EQ(answers[i]["order"], "ok") << i;
    }
    // The echo checks come back, and keep-alives arrive.
    ASSERT_TRUE(awaitLine(eventIs("ANSWERED", {{"conn", conn}, {"request", "43"}})));
    ASSERT_TRUE(awaitLine(eventIs("ANSWERED", {{"conn", conn}, {"request", "44"}})));
    ASSERT_TRUE(awaitLine([&](const LogLine& l) {
        return eventIs("RECV", {{"conn", conn}, {"type", "17"}})(l) && l["size"] == "8";
    }));
    EXPECT_TRUE(serverLines(eventIs("NO_ANSWER")).empty());
    EXPECT_TRUE(k->IsConnected());
}

TEST_F(CAvkillerAvsimTest, LogsInAgainWithinSixSecondsAfterTheServerRestarts) {
    startServer();
    auto k = startLimiter(); // the real 6-second retry timer
    ASSERT_TRUE(awaitLine(eventIs("LOGIN", {{"user", "Glim=+7-3"}})));
    ASSERT_TRUE(waitFor([&] { return k->IsConnected(); }));
    const std::uint16_t port = port_;
    server->stop();
    ASSERT_TRUE(waitFor([&] { return !k->IsConnected(); }));
    startServer(port);
    ASSERT_EQ(port_, port);
    // Within the retry period, with a margin for a slow start of the server.
    ASSERT_TRUE(awaitLine(eventIs("LOGIN", {{"user", "Glim=+7-3"}}), 9s));
    EXPECT_TRUE(waitFor([&] { return k->IsConnected(); }));
}

TEST_F(CAvkillerAvsimTest, DamagesOnlyTheBotBeyondTheLimitAtOneUnitPerSecond) {
    startServer();
    auto k = startLimiter();
    ASSERT_TRUE(awaitLine(eventIs("LOGIN", {{"user", "Glim=+7-3"}})));
    // 10 states a second: the 30 unjudged ones take three seconds, then about six seconds at
    // 8 G. The others fly exactly at a limit, in both layouts.
    startBots(
        {"user=hot g=8 rate=10 layout=4 leave=9.5", "user=edgeA g=7 rate=10 layout=4 leave=9.5",
         "user=edgeB g=7 rate=10 layout=3 leave=9.5", "user=low g=-3 rate=10 layout=5 leave=9.5"},
        15);
    ASSERT_TRUE(botsEnded(20s));
    ASSERT_TRUE(awaitLine(eventIs("LEAVE", {{"user", "hot"}})));

    const auto damage =
        test::checkDamagePace(readLog(serverLog()), "Glim=+7-3", "hot", kIntervalSeconds);
    EXPECT_GE(damage.size(), 3u);
}

TEST_F(CAvkillerAvsimTest, ShowsOnlyPlayersChatLines) {
    startServer();
    auto k = startLimiter();
    k->setChatLog(true);
    std::filesystem::create_directories(dir / "Log");
    QSignalSpy chat(k.get(), &CAvconnect::chatReceived);
    ASSERT_TRUE(awaitLine(eventIs("LOGIN", {{"user", "Glim=+7-3"}})));
    ASSERT_TRUE(waitFor([&] { return k->IsConnected(); }));
    // The server passes every chat frame to everybody, this client's own included.
    EXPECT_GT(k->SendChat("maintenance at noon", ""), 0);
    startBots({"user=amy rate=5 chat=0.5:hello chat=1:bye leave=1.5"}, 10);
    ASSERT_TRUE(waitFor([&] { return chat.size() >= 2; }));
    ASSERT_TRUE(botsEnded(10s));
    test::runEventsFor(200ms);
    ASSERT_EQ(chat.size(), 2);
    EXPECT_EQ(chat[0][0].toByteArray(), QByteArray("(amy)hello"));
    EXPECT_EQ(chat[1][0].toByteArray(), QByteArray("(amy)bye"));
    ASSERT_EQ(serverLines(eventIs("CHAT")).size(), 3u);
    // The chat log keeps the same two lines.
    std::string log;
    for (const auto& file : std::filesystem::directory_iterator(dir / "Log"))
        log += test::readBytes(file.path());
    EXPECT_NE(log.find("] (amy)hello\r\n"), std::string::npos);
    EXPECT_NE(log.find("] (amy)bye\r\n"), std::string::npos);
    EXPECT_EQ(log.find("maintenance"), std::string::npos);
}

} // namespace
} // namespace av

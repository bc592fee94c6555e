// The application object's G limiter on a live run (without the capture): it logs in to the
// game server at the settings' port when Glimit is 1, and its chat becomes the program's chat.

#include "server_monitor/app/cavmoniapp.h"

#include "protocol/core/messages.h"
#include "tests/common/temp_folder.h"
#include "tests/server_monitor/glimiter/fake_game_server.h"
#include "tests/support/qt_wait.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <chrono>
#include <string>
#include <vector>

namespace av {
namespace {

using namespace std::chrono_literals;
using test::FakeGameServer;
using test::rawFrame;
using test::TempFolder;
using test::waitFor;

// Eight zero bytes stand before the text and one zero byte ends it, so "(bob)hi all" with its 11
// characters makes a payload of 20 bytes.
FrameBytes chatFrame(std::string_view text) {
    std::vector<std::uint8_t> p(8, 0);
    p.insert(p.end(), text.begin(), text.end());
    p.push_back(0);
    return rawFrame(32, p);
}

class CAvmoniAppGlimitTest : public ::testing::Test {
protected:
    // The server listens first because writeSettings() puts its port into the ini file.
    CAvmoniAppGlimitTest() {
        test::qtApp();
        EXPECT_TRUE(server.listen());
    }

    // Call before startApp(), which reads the file. The limits and the interval of 500 are fixed
    // here, and the first test expects them in the login name and in damageInterval().
    void writeSettings(int glimit, int chatLog) {
        test::writeBytes(
            dir / "Avmoni.ini",
            "[ProgramData]\r\nPort=" + std::to_string(server.port()) +
                "\r\nChatLog=" + std::to_string(chatLog) +
                "\r\nResolveName=0\r\n[AvmoniDlg]\r\nGlimit=" + std::to_string(glimit) +
                "\r\n[BanGravity]\r\nMax=7.5\r\nMin=-3.5\r\nInterval=500\r\n");
    }

    std::unique_ptr<CAvmoniApp> startApp() {
        AvmoniAppOptions options;
        options.workingFolder = dir.path();
        options.homeFolder = dir.path().string();
        options.localAddresses = LocalAddressList{0x7F00'0001, 0, 0, 0};
        options.live = true;
        options.captureAtStartUp = false;
        auto app = std::make_unique<CAvmoniApp>(clock, options);
        app->startUp();
        return app;
    }

    TempFolder dir;
    SystemClock clock;
    FakeGameServer server;
};

TEST_F(CAvmoniAppGlimitTest, WithGlimitTheLimiterLogsInAndItsChatIsTheProgramsChat) {
    writeSettings(1, 1);
    auto app = startApp();
    // Attached after start-up without losing a line, since the server sends chat only further
    // down.
    QSignalSpy chat(app.get(), &CAvmoniApp::chatLine);
    ASSERT_NE(app->limiter(), nullptr);
    EXPECT_TRUE(app->limiter()->chatLog());
    ASSERT_TRUE(waitFor([&] { return server.countOfType(1) == 1; }));
    EXPECT_EQ(readLogin(server.frames()[0].payload()).userName.view(), "Glim=+7.5-3.5");
    EXPECT_EQ(app->limiter()->damageInterval(), 500u);

    server.send(chatFrame("(bob)hi all"));
    server.send(chatFrame("notice without a sender"));
    ASSERT_TRUE(waitFor([&] { return chat.size() >= 1; }));
    // The line without a "(name)" in front must not appear. It was sent last, so it gets time to
    // show up before the count is checked for exactly one.
    test::runEventsFor(200ms);
    ASSERT_EQ(chat.size(), 1);
    EXPECT_EQ(chat[0][0].toByteArray(), QByteArray("(bob)hi all"));

    // Shutting down closes the connection and stores the protocol version.
    app->shutDown();
    // The limiter is gone after shutDown(), so a pointer taken from limiter() earlier must not be
    // used past this point.
    EXPECT_EQ(app->limiter(), nullptr);
    ASSERT_TRUE(waitFor([&] { return server.endOfStreamSeen() == 1; }));
    EXPECT_EQ(Profile(dir / "Avmoni.ini").getInt("Avconnect", "AvVersion", 0), 20080220);
}

TEST_F(CAvmoniAppGlimitTest, WithoutGlimitTheLimiterStaysAwayFromTheServer) {
    writeSettings(0, 0);
    auto app = startApp();
    ASSERT_NE(app->limiter(), nullptr);
    EXPECT_FALSE(app->limiter()->chatLog());
    // Nothing can be awaited when no connection is expected, so the event loop runs for half a
    // second in which one could have been made. The limiter object exists even with Glimit at 0.
    test::runEventsFor(500ms);
    EXPECT_EQ(server.accepted(), 0);
}

} // namespace
} // namespace av

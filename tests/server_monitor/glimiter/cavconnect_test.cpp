// The protocol client against a small server of the tests' own on 127.0.0.1.

#include "server_monitor/glimiter/adapter/cavconnect.h"

#include "chat/core/chat_log.h"
#include "chat/core/log_folder.h"
#include "protocol/core/messages.h"
#include "server_monitor/settings/core/settings_store.h"
#include "tests/common/temp_folder.h"
#include "tests/server_monitor/glimiter/fake_game_server.h"
#include "tests/server_monitor/glimiter/linux/raw_listener.h"
#include "tests/support/qt_wait.h"

#include <gtest/gtest.h>

#include <deque>

#include <QSignalSpy>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace av {
namespace {

using namespace std::chrono_literals;
using test::FakeGameServer;
using test::rawFrame;
using test::RawListener;
using test::ReceivedFrame;
using test::runEventsFor;
using test::TempFolder;
using test::waitFor;

// The bytes exactly as given, with no NUL added; a caller that needs one appends it.
std::vector<std::uint8_t> bytesOf(std::string_view s) {
    return {s.begin(), s.end()};
}

// Lays the words out with the lowest byte first, as the protocol has them: {2, 43} becomes 02 00
// 00 00 2B 00 00 00.
std::vector<std::uint8_t> u32s(std::initializer_list<std::uint32_t> words) {
    std::vector<std::uint8_t> out;
    for (std::uint32_t w : words) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(w >> (8 * i)));
    }
    return out;
}

// The client's usual answer in the handshake: type 6 with a code and a value of four bytes each.
FrameBytes ackFrame(std::uint32_t code, std::uint32_t value) {
    return rawFrame(6, u32s({code, value}));
}

// Client and server share one thread and one event loop, so nothing moves between them except
// while a test waits in waitFor or runEventsFor.
class CAvconnectTest : public ::testing::Test {
protected:
    CAvconnectTest() {
        test::qtApp();
        // EXPECT rather than ASSERT, because ASSERT returns from the function and cannot be used
        // in a constructor.
        EXPECT_TRUE(server.listen());
    }

    // Each call loads a fresh settings store from the same folder, so a second client sees what
    // the first one wrote back.
    std::unique_ptr<CAvconnect> makeClient(CAvconnect::Timing timing = {}) {
        auto client =
            std::make_unique<CAvconnect>(loadedSettings(), clock, dir.path(), nullptr, timing);
        client->Open();
        return client;
    }

    // Connects and waits for the login to arrive.
    void connectAndLogin(CAvconnect& client, std::string_view name = "No_Glimit") {
        // A failing ASSERT leaves only this helper; the calling test continues.
        ASSERT_TRUE(client.Connect(CAvconnect::kLoopback, server.port(), name));
        ASSERT_TRUE(waitFor([&] { return server.countOfType(1) >= 1 && client.IsConnected(); }));
    }

    // Frames received after the login, of the given connection.
    std::vector<ReceivedFrame> afterLogin(int connection = 1) {
        // Connections are numbered from 1, and the first frame of each is its login, which is
        // dropped here.
        auto frames = server.framesOf(connection);
        if (!frames.empty())
            frames.erase(frames.begin());
        return frames;
    }

    TempFolder dir;
    // One store per client, read as the application reads it at start-up; each outlives its
    // client.
    std::deque<avmoni::SettingsStore> stores;
    // The deque keeps earlier stores in place when another is added, so the references held by
    // existing clients stay valid; a vector could move them.
    avmoni::SettingsStore& loadedSettings() {
        avmoni::SettingsStore& store = stores.emplace_back(dir / "Avmoni.ini", dir.path().string());
        store.load();
        return store;
    }
    // No test moves this clock, so the path of the chat log is the same each time it is worked
    // out.
    ManualClock clock{1'200'000'000, 0};
    FakeGameServer server;
};

// The length counts the type (4), the name (16) and the version (4) but not itself, which gives 24
// for a frame of 28 bytes.
TEST_F(CAvconnectTest, TheFirstFrameIsTheLoginWithNameAndVersion) {
    auto client = makeClient();
    connectAndLogin(*client);
    const ReceivedFrame& login = server.frames().at(0);
    // L = 24, type 1, "No_Glimit" and NULs to 16 bytes, then 20080220 (0x0132_6A3C).
    std::vector<std::uint8_t> expected = {24, 0, 0, 0, 1, 0, 0, 0};
    for (char ch : std::string_view("No_Glimit"))
        expected.push_back(static_cast<std::uint8_t>(ch));
    // Pads the name with NULs to the end of its field: 8 bytes of head and 16 of name.
    expected.resize(8 + 16, 0);
    for (std::uint8_t b : u32s({20080220}))
        expected.push_back(b);
    EXPECT_EQ(login.bytes, expected);
}

// The name field has 16 bytes and the last one stays NUL, which leaves 15 for the name. The client
// keeps the cut name as well, not just the frame.
TEST_F(CAvconnectTest, ALongUserNameIsCutToFifteenCharacters) {
    auto client = makeClient();
    connectAndLogin(*client, "ABCDEFGHIJKLMNOPQRST");
    const Login login = readLogin(server.frames().at(0).payload());
    EXPECT_EQ(login.userName.view(), "ABCDEFGHIJKLMNO");
    EXPECT_EQ(server.frames().at(0).bytes.at(8 + 15), 0);
    EXPECT_EQ(client->userName().view(), "ABCDEFGHIJKLMNO");
}

// Each client lives in its own scope, so it is gone, and its version written, before the file is
// read again.
TEST_F(CAvconnectTest, TheVersionComesFromTheSettingsAndIsWrittenBack) {
    Profile profile(dir / "Avmoni.ini");
    ASSERT_TRUE(profile.writeInt("Avconnect", "AvVersion", 20090101));
    {
        auto client = makeClient();
        EXPECT_EQ(client->version(), 20090101u);
        connectAndLogin(*client);
        EXPECT_EQ(readLogin(server.frames().at(0).payload()).version, 20090101u);
        client->setVersion(20100505);
    }
    EXPECT_EQ(profile.getInt("Avconnect", "AvVersion", 0), 20100505);
    {
        auto client = makeClient();
        client->setVersion(0); // 0 leaves the stored version alone
    }
    EXPECT_EQ(profile.getInt("Avconnect", "AvVersion", 0), 20100505);
}

// The wait spans several periods of the 100 ms retry timer, so the count also shows that no tick
// opens a socket while the name is empty.
TEST_F(CAvconnectTest, ConnectWithoutAUserNameOpensNoSocketButStartsRetrying) {
    auto client = makeClient({.reconnectMs = 100});
    EXPECT_FALSE(client->Connect(CAvconnect::kLoopback, server.port(), ""));
    runEventsFor(500ms);
    EXPECT_EQ(server.accepted(), 0);
    EXPECT_FALSE(client->IsConnected());
}

TEST_F(CAvconnectTest, HandshakeFramesAreAnsweredInOrderBeforeTheNextFrame) {
    auto client = makeClient();
    connectAndLogin(*client);
    // The object number sits in bytes 4 and 5, lowest first: 0x3039 is 12345. The answer to this
    // frame is a type 6 that repeats the first 8 of the 140 bytes.
    const std::vector<std::uint8_t> addPayload = [] {
        std::vector<std::uint8_t> p(140, 0);
        p[0] = 0x00;
        p[2] = 0x02;
        p[4] = 0x39;
        p[5] = 0x30; // object 12345
        return p;
    }();
    const FrameBytes field = rawFrame(4, bytesOf(std::string("AIRBASE1") + '\0'));
    const FrameBytes echo43 = rawFrame(43, {1, 2, 3, 4, 5});
    const FrameBytes echo44 = rawFrame(44, {9, 8, 7});
    // Everything in one chunk: each frame's answers go out before the next frame is read.
    QByteArray chunk;
    // Joined into one buffer and sent with one call, so the client has to find the frame borders
    // itself.
    for (const FrameBytes& f :
         {field, rawFrame(16, {}), rawFrame(5, addPayload), rawFrame(33, {}), echo43, echo44,
          rawFrame(37, std::vector<std::uint8_t>(28, 0)), rawFrame(3, {}), rawFrame(45, {})})
        chunk.append(reinterpret_cast<const char*>(f.data()), static_cast<qsizetype>(f.size()));
    server.sendRaw(chunk);

    const std::vector<FrameBytes> expected = {
        ackFrame(9, 0),
        ackFrame(10, 0),
        ackFrame(11, 0),
        field,
        rawFrame(33, {}),
        ackFrame(7, 0),
        rawFrame(6, std::vector<std::uint8_t>(addPayload.begin(), addPayload.begin() + 8)),
        ackFrame(4, 0),
        echo43,
        echo44,
    };
    // Waits for at least the expected number; the exact count is checked after the extra pause,
    // when a surplus answer would have had time to arrive.
    ASSERT_TRUE(waitFor([&] { return afterLogin().size() >= expected.size(); }));
    runEventsFor(200ms); // nothing more may follow: types 37, 3 and 45 get no answer
    const auto frames = afterLogin();
    ASSERT_EQ(frames.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(frames[i].bytes, expected[i]) << "answer " << i;
}

TEST_F(CAvconnectTest, AFrameSplitAcrossChunksIsHandledOnceWhole) {
    auto client = makeClient();
    connectAndLogin(*client);
    // The echo makes the handling visible: a frame handled twice would come back twice.
    const FrameBytes echo = rawFrame(43, std::vector<std::uint8_t>(22, 0x5A)); // 30 bytes
    // The first 10 bytes hold the whole head of 8 and 2 bytes of payload, so the client knows the
    // length but must wait for the other 20.
    server.sendRaw(QByteArray(reinterpret_cast<const char*>(echo.data()), 10));
    runEventsFor(100ms);
    EXPECT_TRUE(afterLogin().empty());
    server.sendRaw(QByteArray(reinterpret_cast<const char*>(echo.data()) + 10, 20));
    ASSERT_TRUE(waitFor([&] { return afterLogin().size() == 1; }));
    EXPECT_EQ(afterLogin()[0].bytes, echo);
}

TEST_F(CAvconnectTest, KeepAliveGoesOutWhileConnected) {
    // The default periods are checked as values, since the test itself runs with 100 ms to stay
    // short.
    EXPECT_EQ(CAvconnect::Timing{}.keepAliveMs, 30000);
    EXPECT_EQ(CAvconnect::Timing{}.reconnectMs, 6000);
    auto client = makeClient({.keepAliveMs = 100});
    connectAndLogin(*client);
    ASSERT_TRUE(waitFor([&] { return server.countOfType(17) >= 2; }));
    for (const ReceivedFrame& f : afterLogin()) {
        EXPECT_EQ(f.type, 17u);
        EXPECT_EQ(f.bytes, rawFrame(17, {}));
    }
    // The server closes: keep-alives stop.
    server.closeAll();
    ASSERT_TRUE(waitFor([&] { return !client->IsConnected(); }));
    // Without this the 6-second retry would stay armed, and a new login would start the
    // keep-alives again.
    client->Disconnect(); // no reconnection either
    // Counted after the connection has ended, then compared after four more periods.
    const std::size_t count = server.countOfType(17);
    runEventsFor(400ms);
    EXPECT_EQ(server.countOfType(17), count);
}

TEST_F(CAvconnectTest, AfterTheServerClosesTheClientLogsInAgainWithinSixSeconds) {
    auto client = makeClient(); // the real 6-second retry timer
    // Set up before connecting so that the first change is caught too.
    QSignalSpy changes(client.get(), &CAvconnect::connectionChanged);
    connectAndLogin(*client);
    server.closeAll();
    ASSERT_TRUE(waitFor([&] { return !client->IsConnected(); }));
    // The limit lies above the 6-second period and leaves 3 seconds for the connection and the
    // login.
    ASSERT_TRUE(waitFor([&] { return server.framesOf(2).size() >= 1; }, 9s));
    EXPECT_EQ(server.framesOf(2)[0].type, 1u);
    EXPECT_TRUE(client->IsConnected());
    ASSERT_EQ(changes.size(), 3);
    EXPECT_EQ(changes[0][0].toBool(), true);
    EXPECT_EQ(changes[1][0].toBool(), false);
    EXPECT_EQ(changes[2][0].toBool(), true);
}

TEST_F(CAvconnectTest, AnUnreachableServerIsTriedUntilItListens) {
    // Read while the server still listens, since the second server has to take over this very
    // port.
    const std::uint16_t port = server.port();
    server.stopListening();
    auto client = makeClient({.reconnectMs = 200});
    // True means that an attempt has been started, not that anybody answered.
    EXPECT_TRUE(client->Connect(CAvconnect::kLoopback, port, "No_Glimit"));
    runEventsFor(700ms); // several refused attempts
    EXPECT_FALSE(client->IsConnected());
    FakeGameServer restarted;
    ASSERT_TRUE(restarted.listen(port));
    ASSERT_TRUE(waitFor([&] { return restarted.countOfType(1) == 1 && client->IsConnected(); }));
    // More than two retry periods: a tick that ignored the existing connection would show up as a
    // second accept.
    runEventsFor(500ms);
    EXPECT_EQ(restarted.accepted(), 1); // connected ones are not replaced
}

struct BadStream {
    const char* what;
    std::vector<std::uint8_t> bytes;
};

TEST_F(CAvconnectTest, AStreamTheReaderCannotHoldDropsTheConnectionAndRetries) {
    // A length must cover at least the 4 bytes of the type, so 2 is impossible. 9000 is more than
    // the reader's buffer can ever hold, and waiting for the rest would never end.
    const BadStream cases[] = {
        {"length below 4", u32s({2, 43})},
        {"frame beyond the buffer", u32s({9000, 43})},
    };
    for (const BadStream& c : cases) {
        SCOPED_TRACE(c.what);
        // A server per case, so that connection 2 is the reconnection of this case's client.
        FakeGameServer s;
        ASSERT_TRUE(s.listen());
        auto client = makeClient({.reconnectMs = 300});
        ASSERT_TRUE(client->Connect(CAvconnect::kLoopback, s.port(), "No_Glimit"));
        ASSERT_TRUE(waitFor([&] { return client->IsConnected() && s.accepted() == 1; }));
        s.sendRaw(QByteArray(reinterpret_cast<const char*>(c.bytes.data()),
                             static_cast<qsizetype>(c.bytes.size())));
        ASSERT_TRUE(waitFor([&] { return s.endOfStreamSeen() >= 1; }));
        // The retry timer brings it back with a new login.
        ASSERT_TRUE(waitFor([&] { return s.framesOf(2).size() >= 1; }));
        EXPECT_EQ(s.framesOf(2)[0].type, 1u);
    }
}

TEST_F(CAvconnectTest, ChatFromTheServerIsShownAndLoggedOnlyForPlayerLines) {
    // Created before the client logs anything, so the log file has a folder to go into.
    ASSERT_TRUE(EnsureLogFolder(dir.path()));
    auto client = makeClient();
    client->setChatLog(true);
    QSignalSpy chat(client.get(), &CAvconnect::chatReceived);
    connectAndLogin(*client);
    // Chat payload: 8 zero bytes, the text and a closing NUL, in a frame of type 32.
    auto chatFrame = [](std::string_view text) {
        std::vector<std::uint8_t> p(8, 0);
        p.insert(p.end(), text.begin(), text.end());
        p.push_back(0);
        return rawFrame(32, p);
    };
    // The line without a name in parentheses is sent between two player lines. Frames are handled
    // in order, so once the second player line has arrived the middle one has been passed over.
    server.send(chatFrame("(bob)hello"));
    server.send(chatFrame("server restarts soon"));
    server.send(chatFrame("(amy)bye"));
    ASSERT_TRUE(waitFor([&] { return chat.size() >= 2; }));
    runEventsFor(100ms);
    ASSERT_EQ(chat.size(), 2);
    EXPECT_EQ(chat[0][0].toByteArray(), QByteArray("(bob)hello"));
    EXPECT_EQ(chat[1][0].toByteArray(), QByteArray("(amy)bye"));
    const std::string log = test::readBytes(ChatLogPath(dir.path(), clock.nowSeconds()));
    EXPECT_NE(log.find("] (bob)hello\r\n"), std::string::npos);
    EXPECT_NE(log.find("] (amy)bye\r\n"), std::string::npos);
    EXPECT_EQ(log.find("restarts"), std::string::npos);

    client->setChatLog(false);
    server.send(chatFrame("(cid)unlogged"));
    // The line is still shown with logging off; the file must be byte for byte what it was.
    ASSERT_TRUE(waitFor([&] { return chat.size() == 3; }));
    EXPECT_EQ(test::readBytes(ChatLogPath(dir.path(), clock.nowSeconds())), log);
}

TEST_F(CAvconnectTest, SendChatWrapsThePrefixInParentheses) {
    auto client = makeClient();
    connectAndLogin(*client);
    EXPECT_GT(client->SendChat("hello", "abc"), 0);
    EXPECT_GT(client->SendChat("plain", ""), 0);
    ASSERT_TRUE(waitFor([&] { return server.countOfType(32) == 2; }));
    const auto frames = afterLogin();
    // 8 bytes, the 10 characters of "(abc)hello" and the closing NUL.
    EXPECT_EQ(frames[0].payload().size(), 19u);
    EXPECT_EQ(readChat(frames[0].payload()).text, "(abc)hello");
    EXPECT_EQ(readChat(frames[1].payload()).text, "plain");
}

// The result is -1 without a connection and otherwise the bytes sent, here the 8 of a head without
// payload.
TEST_F(CAvconnectTest, SendFrameNeedsAConnection) {
    auto client = makeClient();
    EXPECT_EQ(client->SendFrame(17, {}), -1);
    connectAndLogin(*client);
    EXPECT_EQ(client->SendFrame(17, {}), 8);
}

// Disconnect ends the sending side only. The client counts as connected until the server closes as
// well, and the retry timer must not undo a disconnection that was asked for.
TEST_F(CAvconnectTest, DisconnectHalfClosesAndStopsRetrying) {
    auto client = makeClient({.reconnectMs = 200});
    connectAndLogin(*client);
    client->Disconnect();
    // Connected until the close event, but nothing more is sent.
    EXPECT_TRUE(client->IsConnected());
    EXPECT_EQ(client->SendFrame(17, {}), -1);
    // The server sees the end of the stream and closes.
    ASSERT_TRUE(waitFor([&] { return server.endOfStreamSeen() == 1; }));
    server.closeAll();
    ASSERT_TRUE(waitFor([&] { return !client->IsConnected(); }));
    // Four retry periods, in which no second connection may be accepted.
    runEventsFor(800ms);
    EXPECT_EQ(server.accepted(), 1);

    // Connect again: the new name logs in.
    ASSERT_TRUE(client->Connect(CAvconnect::kLoopback, server.port(), "Glim=+8-4"));
    ASSERT_TRUE(waitFor([&] { return server.framesOf(2).size() == 1; }));
    EXPECT_EQ(readLogin(server.framesOf(2)[0].payload()).userName.view(), "Glim=+8-4");
}

// Connect returns false while the old connection is still closing, yet it keeps the new name and
// turns retrying on again, so the login follows without another call once the server has closed.
TEST_F(CAvconnectTest, DisconnectThenConnectLogsInWithTheNewNameOnceTheServerCloses) {
    auto client = makeClient({.reconnectMs = 200});
    connectAndLogin(*client, "Glim=+7-3");
    client->Disconnect();
    EXPECT_FALSE(client->Connect(CAvconnect::kLoopback, server.port(), "Glim=+9-5"));
    ASSERT_TRUE(waitFor([&] { return server.endOfStreamSeen() == 1; }));
    server.closeAll();
    ASSERT_TRUE(waitFor([&] { return server.framesOf(2).size() == 1; }));
    EXPECT_EQ(readLogin(server.framesOf(2)[0].payload()).userName.view(), "Glim=+9-5");
}

// Disconnect waits for the server to close, and this listener never does. After closeWaitMs the
// client gives up by itself: at 100 ms of the 300 it is still connected, later it is not.
TEST_F(CAvconnectTest, AServerThatNeverClosesAfterDisconnectIsDroppedInTime) {
    RawListener listener(0);
    ASSERT_TRUE(listener.ok());
    auto client = makeClient({.reconnectMs = 200, .closeWaitMs = 300});
    ASSERT_TRUE(client->Connect(CAvconnect::kLoopback, listener.port(), "No_Glimit"));
    int accepted = 0;
    ASSERT_TRUE(waitFor([&] {
        // Accepts while waiting and adds up the results, so that the total at the end covers the
        // whole test.
        accepted += listener.acceptQueued();
        return client->IsConnected();
    }));
    client->Disconnect();
    runEventsFor(100ms);
    EXPECT_TRUE(client->IsConnected()); // the server has not closed
    ASSERT_TRUE(waitFor([&] { return !client->IsConnected(); }));
    runEventsFor(600ms);
    accepted += listener.acceptQueued();
    EXPECT_EQ(accepted, 1); // and no retries after Disconnect
}

// The listener leaves the client's attempt unanswered, so about 15 retry ticks find it still
// pending. A tick that opened another socket would give a second login once the queue is free.
TEST_F(CAvconnectTest, ARetryWhileAnAttemptIsPendingOpensNoSecondConnection) {
    RawListener listener(2);
    ASSERT_TRUE(listener.ok());
    auto client = makeClient({.reconnectMs = 100});
    EXPECT_TRUE(client->Connect(CAvconnect::kLoopback, listener.port(), "No_Glimit"));
    runEventsFor(1500ms); // many retry ticks while the attempt hangs
    EXPECT_FALSE(client->IsConnected());
    // Free the queue; the one pending attempt gets through at its next SYN.
    int accepted = 0;
    // TCP repeats an unanswered SYN at growing intervals, so the next one can be seconds away;
    // hence the long limit.
    ASSERT_TRUE(waitFor(
        [&] {
            accepted += listener.acceptQueued();
            return client->IsConnected();
        },
        15s));
    runEventsFor(500ms);
    accepted += listener.acceptQueued();
    // Only a lower bound, because the total also takes in connections that are not the client's;
    // the logins counted below decide.
    EXPECT_GE(accepted, 2);
    // Exactly one connection of the client has logged in.
    int logins = 0;
    // Byte 4 is the lowest byte of the frame type, and 1 is a login. Connections that sent less
    // than a frame head are passed over.
    for (const std::string& data : listener.received())
        logins += data.size() >= 8 && data[4] == 1 ? 1 : 0;
    EXPECT_EQ(logins, 1);
}

} // namespace
} // namespace av

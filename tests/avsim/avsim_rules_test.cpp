// The stand-in game's rules without sockets: the server over a recording transport, the
// answers it waits for, and the bots' scripts.

#include "avsim/answer_tracker.h"
#include "avsim/bot_script.h"
#include "avsim/sim_server.h"
#include "protocol/core/answers.h"
#include "protocol/core/frame_walk.h"
#include "protocol/core/messages.h"
#include "tests/avsim/avsim_log_lines.h"
#include "tests/common/temp_folder.h"

#include <gtest/gtest.h>

namespace av::test {
namespace {

struct Sent {
    ConnId conn;
    FrameBytes frame;
    std::uint32_t type() const { return loadU32Le(frame.data() + 4); }
    std::uint32_t objectId() const { return loadU32Le(frame.data() + 8); } // types 12, 13
};

class RecordingTransport : public ServerTransport {
public:
    void send(ConnId conn, const FrameBytes& frame) override { sent.push_back({conn, frame}); }
    void close(ConnId conn) override { closed.push_back(conn); }

    std::vector<Sent> ofType(std::uint32_t type) const {
        std::vector<Sent> out;
        for (const auto& s : sent) {
            if (s.type() == type)
                out.push_back(s);
        }
        return out;
    }
    std::vector<Sent> sent;
    std::vector<ConnId> closed;
};

class ServerRules : public ::testing::Test {
protected:
    ServerRules() : log_(dir_ / "server.log") {
        SimServerConfig config;
        config.strength = 10;
        config.echoIntervalMs = 0;
        server_ = std::make_unique<SimServer>(config, log_, transport_);
    }

    void feed(ConnId conn, const FrameBytes& frame) {
        walkFrames(frame, [&](const FrameView& f) { server_->received(conn, f, now_); });
    }
    // A client that logged in and joined; its aircraft's id.
    std::uint32_t player(ConnId conn, std::string_view user) {
        server_->accepted(conn, "127.0.0.1:1", now_);
        Login login;
        login.userName = UserName(user);
        feed(conn, writeLogin(login));
        Join join;
        join.aircraftName = ItemName("P-51D_MUSTANG");
        feed(conn, writeJoin(join));
        std::uint32_t id = 0;
        for (const auto& s : transport_.ofType(5)) {
            const auto add = readAddObject(ByteView(s.frame).subspan(8));
            if (s.conn == conn && add && add->owner == 0)
                id = add->objectId;
        }
        transport_.sent.clear();
        return id;
    }
    std::vector<LogLine> log(const std::string& event) const {
        return select(readLog(dir_ / "server.log"), eventIs(event));
    }

    TempFolder dir_;
    SimLog log_;
    RecordingTransport transport_;
    std::unique_ptr<SimServer> server_;
    std::uint32_t now_ = 1000;
};

TEST_F(ServerRules, DamageDestroysExactlyAtTheStrength) {
    const auto a = player(1, "a");
    player(2, "b");
    feed(2, writeDamage({a, 9}));
    EXPECT_TRUE(transport_.ofType(13).empty()) << "9 of 10 is survived";
    feed(2, writeDamage({a, 1}));
    const auto removes = transport_.ofType(13);
    ASSERT_EQ(removes.size(), 2u) << "both players are told, the owner too";
    EXPECT_EQ(removes[0].objectId(), a);
    EXPECT_EQ(server_->objectCount(), 1u);
    // Damage for a destroyed aircraft changes nothing more.
    feed(2, writeDamage({a, 5}));
    EXPECT_EQ(transport_.ofType(13).size(), 2u);
    EXPECT_EQ(log("DAMAGE_IGNORED").size(), 1u);
}

TEST_F(ServerRules, ALeaveRemovesOwnAircraftButDestroysAnothers) {
    const auto a = player(1, "a");
    const auto b = player(2, "b");
    player(3, "c");
    feed(1, writeLeave({a}));
    auto removes = transport_.ofType(13);
    ASSERT_EQ(removes.size(), 2u);
    for (const auto& r : removes)
        EXPECT_NE(r.conn, 1u) << "the leaver is not told";
    transport_.sent.clear();

    feed(3, writeLeave({b}));
    removes = transport_.ofType(13);
    EXPECT_EQ(removes.size(), 3u) << "destroyed: all three are told";
    ASSERT_EQ(log("DESTROYED").size(), 1u);
    EXPECT_EQ(log("DAMAGE").back()["form"], "leave");
}

TEST_F(ServerRules, StatesOfSomebodyElsesAircraftAreNotPassedOn) {
    const auto a = player(1, "a");
    player(2, "b");
    server_->accepted(3, "127.0.0.1:3", now_); // connected, never logged in
    FlightStateA state;
    state.objectId = a;
    state.layoutVersion = 4;
    feed(1, writeFlightStateA(state));
    auto states = transport_.ofType(11);
    ASSERT_EQ(states.size(), 1u) << "only to the other logged-in player";
    EXPECT_EQ(states[0].conn, 2u);
    feed(2, writeFlightStateA(state));
    EXPECT_EQ(transport_.ofType(11).size(), 1u);
    ASSERT_EQ(log("STATE_IGNORED").size(), 1u);
    EXPECT_EQ(log("STATE_IGNORED")[0]["why"], "not-owner");
}

TEST_F(ServerRules, AClosedConnectionsAircraftIsRemovedForTheOthers) {
    const auto a = player(1, "a");
    player(2, "b");
    server_->closed(1, "reset", now_);
    const auto removes = transport_.ofType(13);
    ASSERT_EQ(removes.size(), 1u);
    EXPECT_EQ(removes[0].conn, 2u);
    EXPECT_EQ(removes[0].objectId(), a);
    EXPECT_EQ(server_->connectionCount(), 1u);
}

TEST_F(ServerRules, AnswersAreWaitedForAndMissingOnesLogged) {
    server_->accepted(1, "127.0.0.1:1", now_);
    Login login;
    login.userName = UserName("slow");
    feed(1, writeLogin(login));
    // Only the acknowledgement of type 16 comes.
    feed(1, writeAck({7, 0}));
    now_ += 2999;
    server_->tick(now_);
    EXPECT_TRUE(log("NO_ANSWER").empty()) << "not yet due";
    now_ += 1;
    server_->tick(now_);
    std::vector<std::string> missing;
    for (const auto& l : log("NO_ANSWER"))
        missing.push_back(l["request"] + ":" + l["expected"]);
    EXPECT_EQ(missing, (std::vector<std::string>{"4:6(9,0)", "4:6(10,0)", "4:6(11,0)", "4:4(echo)",
                                                 "4:33", "33:6(4,0)"}));
    ASSERT_EQ(log("ANSWERED").size(), 1u);
    EXPECT_EQ(log("ANSWERED")[0]["answer"], "6(7,0)");
    EXPECT_EQ(log("ANSWERED")[0]["order"], "out") << "answers to type 4 were still owed";
}

TEST_F(ServerRules, AFullServerRejectsConnections) {
    SimServerConfig config;
    config.maxConnections = 2;
    SimServer small(config, log_, transport_);
    EXPECT_TRUE(small.accepted(1, "p", 0));
    EXPECT_TRUE(small.accepted(2, "p", 0));
    EXPECT_FALSE(small.accepted(3, "p", 0));
    small.closed(1, "closed", 0);
    EXPECT_TRUE(small.accepted(4, "p", 0));
}

TEST(AnswerTracker, ExpiresAcrossTheClockWrapAndStaysBounded) {
    AnswerTracker tracker;
    tracker.expect({16, "6(7,0)", writeAck({7, 0}), 0xFFFFFF00u});
    EXPECT_TRUE(tracker.expire(0x00000010u, 0x200).empty()) << "0x110 ms later, not due";
    EXPECT_EQ(tracker.expire(0x00000100u, 0x200).size(), 1u);

    for (std::uint32_t i = 0; i < AnswerTracker::kMaxPending; ++i)
        EXPECT_FALSE(tracker.expect({43, "x", writeAck({i, 0}), 0}));
    const auto dropped = tracker.expect({43, "x", writeAck({999, 0}), 0});
    ASSERT_TRUE(dropped);
    EXPECT_EQ(tracker.pending(), AnswerTracker::kMaxPending);
}

TEST(BotScripts, ParseKeysProfilesAndActions) {
    std::string error;
    const auto bot =
        parseBotLine("user=\"pilot one\" layout=3 g=5:7.5,0:1,10:-2 chat=\"1.5:hi there\" "
                     "missile=2:bob damage=3:bob:40 kill=4:carol lockon=1:bob pos=1,2,3 mute=16,43",
                     BotScript{}, error);
    ASSERT_TRUE(bot) << error;
    EXPECT_EQ(bot->user, "pilot one");
    EXPECT_EQ(bot->layout, 3);
    EXPECT_DOUBLE_EQ(bot->gAt(0), 1);
    EXPECT_DOUBLE_EQ(bot->gAt(4.9), 1);
    EXPECT_DOUBLE_EQ(bot->gAt(5), 7.5);
    EXPECT_DOUBLE_EQ(bot->gAt(60), -2);
    ASSERT_EQ(bot->chats.size(), 1u);
    EXPECT_EQ(bot->chats[0].text, "hi there");
    ASSERT_EQ(bot->actions.size(), 4u);
    EXPECT_EQ(bot->actions[0].kind, BotActionKind::LockOn) << "actions run in time order";
    EXPECT_EQ(bot->actions[1].kind, BotActionKind::Missile);
    EXPECT_EQ(bot->actions[1].value, 1);
    EXPECT_EQ(bot->actions[2].value, 40);
    EXPECT_EQ(bot->actions[3].kind, BotActionKind::Kill);
    EXPECT_TRUE(bot->muted(16));
    EXPECT_FALSE(bot->muted(4));
    EXPECT_DOUBLE_EQ(bot->centre[2], 3);

    for (const char* bad :
         {"g=3", "user=a g=", "user=a layout=x", "user=a speed=3", "user=a damage=1:bob",
          "user=a damage=1:bob:70000", "user=a pos=1,2", "user=a leave=-1", "user=a rate=0",
          "user=a count=65", "user=a chat=hi", "user=a mute=16,x", "user=a lockon=1:"}) {
        EXPECT_FALSE(parseBotLine(bad, BotScript{}, error)) << bad;
    }
}

TEST(BotScripts, CountedBotsKeepTheirNumberWithinFifteenBytes) {
    std::string error;
    const auto bot = parseBotLine("user=averyverylongname count=24", BotScript{}, error);
    ASSERT_TRUE(bot) << error;
    const auto bots = expandCount(*bot);
    ASSERT_EQ(bots.size(), 24u);
    EXPECT_EQ(bots.front().user, "averyverylong01");
    EXPECT_EQ(bots.back().user, "averyverylong24");
    EXPECT_EQ(bots.back().index, 23);
}

TEST(SimLogValues, EscapeAndUnescapeRoundTrip) {
    const std::string raw = std::string("a b%\"c\x01\xff=") + '\0' + "z";
    const std::string escaped = escapeLogValue(raw);
    EXPECT_EQ(escaped.find(' '), std::string::npos);
    EXPECT_EQ(unescapeLogValue(escaped), raw);
    EXPECT_EQ(unescapeLogValue("100%"), "100%") << "a cut escape stays as it is";
}

} // namespace
} // namespace av::test

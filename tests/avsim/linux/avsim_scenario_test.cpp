// Whole runs of the stand-in game over loopback: a server and bot processes, checked from
// both sides' logs.

#include "tests/avsim/linux/avsim_support.h"
#include "tests/common/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <pty.h>
#include <set>

namespace av::test {
namespace {

using namespace std::chrono_literals;

// Runs an avsim server and a second process that holds the bots, and judges each scenario from the
// event lines both write. A test calls startServer first, because runBots needs the port it found;
// runBots then blocks until the bots have ended, stops the server and loads both logs. Only after
// that do ofServer, ofBot, connOf and objectOf have lines to search. The last three tests do
// without the fixture and start their processes themselves: a console server on a pseudo-terminal,
// command lines with expected exit statuses, and the scenario script.
class AvsimRun : public ::testing::Test {
protected:
    std::filesystem::path serverLog() const { return dir_ / "server.log"; }
    std::filesystem::path botsLog() const { return dir_ / "bots.log"; }

    // Starts the server on a free loopback port; extra server options after the defaults.
    void startServer(std::vector<std::string> extra = {}) {
        // Port 0 lets the system choose, and the number chosen is read back from the LISTEN line.
        // The server's --exit-after is above the 40 given to the bots, so it does not end before
        // them.
        std::vector<std::string> args = {
            "-server",      "Main",      "-netport", "0",
            "--listen",     "127.0.0.1", "--log",    serverLog().string(),
            "--exit-after", "50"};
        args.insert(args.end(), extra.begin(), extra.end());
        server_ = std::make_unique<Child>(avsimPath(), args, Child::Io{-1, dir_ / "server.out"});
        // started() tells only that the fork worked. A program that could not be executed exits
        // with 127 and shows up below as a LISTEN line that does not come within ten seconds.
        ASSERT_TRUE(server_->started());
        const auto port = waitForListen(serverLog());
        ASSERT_TRUE(port) << "the server did not listen";
        // An ASSERT returns from the function it stands in, which therefore has to return void;
        // the port is handed on through this member instead.
        port_ = *port;
    }

    // Runs the bots to their end (bounded) and then ends the server.
    void runBots(const std::vector<std::string>& scripts, std::chrono::seconds limit = 25s) {
        std::vector<std::string> args = {"-netport",         std::to_string(port_), "--log",
                                         botsLog().string(), "--exit-after",        "40"};
        // Each script becomes one more --bot of the same process, so all bots share one log.
        for (const auto& s : scripts) {
            args.push_back("--bot");
            args.push_back(s);
        }
        // A local object, so that a failed assertion below, which returns early, still stops the
        // process through the destructor.
        Child bots(avsimPath(), args, Child::Io{-1, dir_ / "bots.out"});
        ASSERT_TRUE(bots.started());
        const auto status = bots.wait(limit);
        ASSERT_TRUE(status) << "the bots did not finish";
        // A process ended by a signal gives 128 plus the signal's number, 143 for SIGTERM, and so
        // fails here like any error exit.
        EXPECT_EQ(*status, 0);
        // The server gets a moment to log the last closes before it is ended.
        waitForLine(serverLog(), eventIs("EXIT"), 300ms);
        // Has to come before readLog: stop() waits for the process to end, and a log read earlier
        // could miss its last lines.
        server_->stop();
        server = readLog(serverLog());
        bots_ = readLog(botsLog());
    }

    std::vector<LogLine> ofServer(const LinePredicate& p) const { return select(server, p); }
    // The bot log names alice as client:alice. The whole name is compared, so a search for load2
    // does not take in load24.
    std::vector<LogLine> ofBot(const std::string& user, const LinePredicate& p) const {
        return select(bots_, [&](const LogLine& l) { return l.who == "client:" + user && p(l); });
    }
    // Leads from a user to the connection by which the SEND, RECV and ANSWERED lines are searched.
    // The first login counts; without one the result is empty, so callers check it where a search
    // depends on it.
    std::string connOf(const std::string& user) const {
        const auto login = select(server, eventIs("LOGIN", {{"user", user}}));
        return login.empty() ? std::string() : login.front()["conn"];
    }
    // The id of the aircraft from the user's first JOIN, empty if there was none. Frames about
    // that aircraft are found by it on anyone's connection.
    std::string objectOf(const std::string& user) const {
        const auto join = select(server, eventIs("JOIN", {{"user", user}}));
        return join.empty() ? std::string() : join.front()["object"];
    }

    // Declared before server_ and so destroyed after it: the server is stopped before the folder
    // object that holds its log goes.
    TempFolder dir_;
    std::unique_ptr<Child> server_;
    int port_ = 0;
    // Parsed log lines, empty until runBots has finished; server_ above is the process.
    std::vector<LogLine> server;
    std::vector<LogLine> bots_;
};

// The names must match the user= keys of the scripts in the next test.
const std::vector<std::string> kPlayers = {"alice", "bob", "carol"};

TEST_F(AvsimRun, ThreePlayersJoinFlyChatAndLeave) {
    startServer({"--echo-interval", "600", "--answer-timeout", "1500"});
    // The g key takes time:value pairs. Bob's 0:1,1.5:4.5 means 1 G from the start and 4.5 G from
    // 1.5 on, and the sets of G values further down expect just these two.
    runBots({
        "user=alice layout=4 g=1 chat=\"1.0:hello from alice\" keepalive=1 leave=3.5",
        "user=bob layout=3 g=0:1,1.5:4.5 aircraft=\"F-18C_HORNET\" flap=50 trim=-3 leave=4.0",
        "user=carol layout=5 g=0:-2,2:6.5 fuel=900 chat=\"2.0:carol here\" leave=4.5",
    });

    // Together the two checks cover both directions: no answer is missing, and none came that no
    // request called for.
    EXPECT_TRUE(ofServer(eventIs("NO_ANSWER")).empty()) << "every answer arrived";
    EXPECT_TRUE(ofServer(eventIs("UNEXPECTED_ANSWER")).empty());

    for (const auto& user : kPlayers) {
        SCOPED_TRACE(user);
        const std::string conn = connOf(user);
        ASSERT_FALSE(conn.empty());
        // The handshake and the answers of the answer table, in their order.
        for (const auto& type : {"4", "16", "33"})
            EXPECT_EQ(ofServer(eventIs("SEND", {{"conn", conn}, {"type", type}})).size(), 1u);
        std::vector<std::string> answers;
        for (const auto& l : ofServer(eventIs("ANSWERED", {{"conn", conn}}))) {
            EXPECT_EQ(l["order"], "ok") << l.raw;
            // Echo checks repeat for as long as a player stays, and add-objects depend on when the
            // others join, so their answers have no fixed place. Only the answers to 4, 16 and 33
            // go into the list compared in order.
            if (l["request"] == "4" || l["request"] == "16" || l["request"] == "33")
                answers.push_back(l["request"] + ":" + l["answer"]);
        }
        // The single frame of type 4 brings five answers, the frames 16 and 33 one each. Comparing
        // whole vectors makes a missing, doubled or misplaced answer fail.
        EXPECT_EQ(answers,
                  (std::vector<std::string>{"4:6(9,0)", "4:6(10,0)", "4:6(11,0)", "4:4(echo)",
                                            "4:33", "16:6(7,0)", "33:6(4,0)"}));
        // Every add-object was acknowledged with its own first 8 bytes, and the echo checks
        // came back unchanged.
        const auto adds = ofServer(eventIs("SEND", {{"conn", conn}, {"type", "5"}}));
        EXPECT_EQ(adds.size(), 3u) << "its own aircraft and the two others";
        EXPECT_EQ(ofServer(eventIs("ANSWERED", {{"conn", conn}, {"request", "5"}})).size(),
                  adds.size());
        EXPECT_FALSE(ofServer(eventIs("ANSWERED", {{"conn", conn}, {"request", "43"}})).empty());
        EXPECT_FALSE(ofServer(eventIs("ANSWERED", {{"conn", conn}, {"request", "44"}})).empty());

        // The client's side: the same handshake, and its answers right after each frame.
        const auto sent = ofBot(user, [](const LogLine& l) { return l.event == "SEND"; });
        const auto fieldName = ofBot(user, eventIs("RECV", {{"type", "4"}}));
        ASSERT_EQ(fieldName.size(), 1u);
        EXPECT_EQ(fieldName.front()["field"], "AIRBASE1");
        EXPECT_EQ(ofBot(user, eventIs("JOINED")).size(), 1u);
        EXPECT_EQ(ofBot(user, eventIs("RECV", {{"type", "5"}, {"owner", "0"}})).size(), 1u);
        for (const auto& other : kPlayers) {
            if (other == user)
                continue;
            EXPECT_EQ(ofBot(user, eventIs("RECV", {{"type", "5"}, {"user", other}})).size(), 1u)
                << other;
            EXPECT_EQ(ofBot(user, eventIs("RECV", {{"type", "37"}, {"user", other}})).size(), 1u)
                << other;
            // States of the others, relayed with their own ids.
            EXPECT_FALSE(
                ofBot(user, eventIs("RECV", {{"type", "11"}, {"object", objectOf(other)}})).empty())
                << other;
        }
        EXPECT_FALSE(ofBot(user, eventIs("SEND", {{"type", "43"}})).empty());
        EXPECT_FALSE(ofBot(user, eventIs("SEND", {{"type", "44"}})).empty());
        EXPECT_EQ(ofServer(eventIs("LEAVE", {{"user", user}})).size(), 1u);
        EXPECT_FALSE(sent.empty());
    }

    // Joins: the joining client's own aircraft (owner 0), the others told with owner != 0
    // and the player's name, the fuel-weight commands in their forms.
    const auto joins = ofServer(eventIs("JOIN"));
    ASSERT_EQ(joins.size(), 3u);
    // The second join in the log has to be bob's, whose script is the second and the only one to
    // name an aircraft.
    EXPECT_EQ(joins[1]["aircraft"], "F-18C_HORNET");
    // A set, because the forms matter and not how often each was sent; a fourth form would fail as
    // well as a missing one.
    std::set<std::string> fuelForms;
    for (const auto& l : ofServer(eventIs("SEND", {{"type", "30"}})))
        fuelForms.insert(l["text"]);
    EXPECT_EQ(fuelForms, (std::set<std::string>{"WEIGFUEL 2.5t", "*4 3000lb", "WEIGFUEL 1200kg"}));
    for (const auto& l : ofServer(eventIs("SEND", {{"type", "5"}}))) {
        // An add is for the receiver's own aircraft when one login pairs this connection with this
        // user. Bob's name on alice's connection finds no such login, so that add must carry an
        // owner other than 0.
        const bool own =
            select(server, eventIs("LOGIN", {{"conn", l["conn"]}, {"user", l["user"]}})).size() ==
            1;
        EXPECT_EQ(l["owner"] == "0", own) << l.raw;
    }

    // Flight states of each layout with the G of each profile.
    const auto states = [&](const std::string& user) {
        // RECV in the server's log means the states as the player sent them, not the copies
        // relayed to the others.
        return ofServer(eventIs("RECV", {{"type", "11"}, {"object", objectOf(user)}}));
    };
    // Sets drop the repeats, so the comparisons after the loops say that each value of a profile
    // was flown and nothing in between. They also catch a player without any states, for whom the
    // loops themselves would check nothing.
    std::set<std::string> aliceG, bobG, carolG;
    for (const auto& l : states("alice")) {
        EXPECT_EQ(l["layout"], "4");
        aliceG.insert(l["g"]);
    }
    for (const auto& l : states("bob")) {
        EXPECT_EQ(l["layout"], "3");
        // The script's flap=50 arrives as 128, on another scale, while trim=-3 arrives unchanged.
        EXPECT_EQ(l["flap"], "128");
        EXPECT_EQ(l["trim"], "-3");
        bobG.insert(l["g"]);
    }
    for (const auto& l : states("carol")) {
        EXPECT_EQ(l["layout"], "5");
        EXPECT_EQ(l["fuel"], "900");
        carolG.insert(l["g"]);
    }
    EXPECT_EQ(aliceG, (std::set<std::string>{"1"}));
    EXPECT_EQ(bobG, (std::set<std::string>{"1", "4.5"}));
    EXPECT_EQ(carolG, (std::set<std::string>{"-2", "6.5"}));

    // Chat goes to everyone, the sender included.
    for (const auto& [text, sender] :
         {std::pair{"(alice)hello from alice", "alice"}, std::pair{"(carol)carol here", "carol"}}) {
        // In the script 1.0:hello from alice is a time and a message; the text sent out has the
        // sender's name in parentheses before the message.
        const auto chat = ofServer(eventIs("CHAT", {{"text", text}}));
        ASSERT_EQ(chat.size(), 1u) << text;
        EXPECT_EQ(chat.front()["user"], sender);
        // Both chats, at 1.0 and 2.0, come before the first leave at 3.5, so all three players are
        // there to receive them.
        EXPECT_EQ(chat.front()["to"], "3");
        for (const auto& user : kPlayers)
            EXPECT_EQ(ofBot(user, eventIs("RECV", {{"type", "32"}, {"text", text}})).size(), 1u)
                << user << " " << text;
    }
    // Only alice's script sets keepalive=1, so type 17 is looked for on her connection.
    EXPECT_FALSE(ofServer(eventIs("RECV", {{"type", "17"}, {"conn", connOf("alice")}})).empty());

    // After a leave the others are told to remove the aircraft; the leaver is not.
    const std::string alice = objectOf("alice");
    // Alice is the first to leave, with bob and carol still connected, which makes two frames.
    EXPECT_EQ(ofServer(eventIs("SEND", {{"type", "13"}, {"object", alice}})).size(), 2u);
    EXPECT_TRUE(
        ofServer(eventIs("SEND", {{"type", "13"}, {"object", alice}, {"conn", connOf("alice")}}))
            .empty());
    EXPECT_EQ(ofBot("bob", eventIs("RECV", {{"type", "13"}, {"object", alice}})).size(), 1u);
    // Bob leaves at 4.0 and carol at 4.5, so she is still there to see his aircraft go.
    EXPECT_EQ(ofBot("carol", eventIs("RECV", {{"type", "13"}, {"object", objectOf("bob")}})).size(),
              1u);
}

TEST_F(AvsimRun, ClientsThatDoNotAnswerAreLogged) {
    // The answer timeout is shorter than in the test above, so that it can run out before the bots
    // leave at 2.5.
    startServer({"--echo-interval", "400", "--answer-timeout", "800"});
    // One bot withholds two chosen answers, one withholds all, and the third answers everything as
    // the control.
    runBots({"user=silent16 mute=16,43 leave=2.5", "user=silent mute=all leave=2.5",
             "user=polite leave=2.5"});

    // A multiset keeps repeats, which the checks below need to tell an answer missed once from one
    // missed again and again.
    const auto missing = [&](const std::string& user) {
        std::multiset<std::string> requests;
        for (const auto& l : ofServer(eventIs("NO_ANSWER", {{"user", user}})))
            requests.insert(l["request"] + ":" + l["expected"]);
        return requests;
    };
    const auto m16 = missing("silent16");
    EXPECT_EQ(m16.count("16:6(7,0)"), 1u);
    // Request 16 is sent once and can be missed only once, but the echo check comes back at each
    // interval, so only a lower bound holds.
    EXPECT_GE(m16.count("43:43(echo)"), 1u);
    EXPECT_EQ(m16.count("4:6(9,0)"), 0u) << "the answers it gives are not missing";
    // Type 44 is not on this bot's mute list; muting 43 must not silence it too.
    EXPECT_EQ(m16.count("44:44(echo)"), 0u);

    const auto mAll = missing("silent");
    for (const auto* expected :
         {"4:6(9,0)", "4:6(10,0)", "4:6(11,0)", "4:4(echo)", "4:33", "16:6(7,0)", "33:6(4,0)"})
        EXPECT_EQ(mAll.count(expected), 1u) << expected;
    // The answer to an add-object names the object's id, so the expected text is built from this
    // bot's own aircraft; adds for other aircraft are listed under other ids.
    EXPECT_GE(mAll.count("5:6(0,0," + objectOf("silent") + ")"), 1u);

    EXPECT_TRUE(missing("polite").empty());
    // The bot notes the answer it withheld, which tells a muted answer from one lost on the way.
    EXPECT_FALSE(ofBot("silent16", eventIs("NOT_ANSWERED", {{"type", "16"}})).empty());
}

TEST_F(AvsimRun, AnAbruptDisconnectRemovesTheAircraftForTheOthers) {
    startServer();
    // The drop at 1.5 falls well inside the other bot's stay, so somebody is left to be told of
    // it.
    runBots({"user=stayer leave=3", "user=crasher drop=1.5"});

    const std::string crasher = objectOf("crasher");
    ASSERT_FALSE(crasher.empty());
    // A dropped connection brings no leave frame, so the server has only the disconnect to go by:
    // no LEAVE, one DISCONNECTED.
    EXPECT_TRUE(ofServer(eventIs("LEAVE", {{"user", "crasher"}})).empty());
    EXPECT_EQ(ofServer(eventIs("DISCONNECTED", {{"user", "crasher"}})).size(), 1u);
    EXPECT_EQ(
        ofServer(eventIs("OBJECT_REMOVED", {{"object", crasher}, {"why", "disconnect"}})).size(),
        1u);
    EXPECT_EQ(
        ofServer(eventIs("SEND", {{"type", "13"}, {"object", crasher}, {"conn", connOf("stayer")}}))
            .size(),
        1u);
    EXPECT_EQ(ofBot("stayer", eventIs("RECV", {{"type", "13"}, {"object", crasher}})).size(), 1u);
    EXPECT_EQ(ofBot("crasher", eventIs("DROP")).size(), 1u);
}

TEST_F(AvsimRun, DamageDestroysAtTheStrengthAndWarningsReachTheTarget) {
    startServer({"--strength", "10"});
    runBots({"user=victim leave=5", "user=spare leave=5",
             "user=gunner lockon=1.0:victim missile=1.2:victim:6 damage=1.5:victim:4 "
             "damage=1.8:victim:4 damage=2.1:victim:4 kill=2.5:spare leave=3.5"});

    const std::string victim = objectOf("victim");
    const auto damage = ofServer(eventIs("DAMAGE", {{"object", victim}}));
    // Fatal, because the lines below index the vector. Three hits of 4 add up to 4, 8 and 12: with
    // a strength of 10 the second leaves the aircraft flying and the third destroys it.
    ASSERT_EQ(damage.size(), 3u);
    EXPECT_EQ(damage[0]["total"], "4");
    EXPECT_EQ(damage[1]["total"], "8");
    EXPECT_EQ(damage[2]["total"], "12");
    EXPECT_EQ(damage[2]["strength"], "10");
    const auto destroyed = ofServer(eventIs("DESTROYED", {{"object", victim}}));
    ASSERT_EQ(destroyed.size(), 1u);
    // Both events may carry the same time in the log. The small margin lets equal times pass and
    // still rejects a DESTROYED stamped before the third hit.
    EXPECT_GT(destroyed.front().seconds + 1e-9, damage[2].seconds);
    // Everybody is told, the owner too, and the owner stops flying it.
    EXPECT_EQ(ofServer(eventIs("SEND", {{"type", "13"}, {"object", victim}})).size(), 3u);
    EXPECT_EQ(ofBot("victim", eventIs("OWN_REMOVED", {{"object", victim}})).size(), 1u);

    // A leave for another player's aircraft is damage that no aircraft survives.
    const std::string spare = objectOf("spare");
    const auto kill = ofServer(eventIs("DAMAGE", {{"object", spare}}));
    ASSERT_EQ(kill.size(), 1u);
    EXPECT_EQ(kill.front()["form"], "leave");
    // A value of 0 could never reach the strength of 10; the leave form itself is what destroys
    // the aircraft.
    EXPECT_EQ(kill.front()["value"], "0");
    EXPECT_EQ(ofServer(eventIs("DESTROYED", {{"object", spare}})).size(), 1u);

    // Lock-on and missile frames name the target and reach the others, not the sender.
    EXPECT_EQ(ofBot("victim", eventIs("RECV", {{"type", "18"}, {"object", victim}})).size(), 1u);
    // The script's missile=1.2:victim:6 gives time, target and kind, so the 6 expected here is the
    // script's own.
    EXPECT_EQ(ofBot("victim", eventIs("RECV", {{"type", "20"}, {"kind", "6"}, {"object", victim}}))
                  .size(),
              1u);
    // This bot is not the target, so the frame is shown to reach more than the aircraft it names.
    EXPECT_EQ(ofBot("spare", eventIs("RECV", {{"type", "18"}})).size(), 1u);
    EXPECT_TRUE(ofBot("gunner", eventIs("RECV", {{"type", "18"}})).empty());
}

TEST_F(AvsimRun, TwentyFourBotsOfOneProcessJoinAndLeave) {
    startServer({"--echo-interval", "1000"});
    // One script becomes 24 bots, and the limit is raised from the default 25 seconds to 40 to
    // give them time to finish.
    runBots({"user=load count=24 rate=5 quiet=1 join=0.5 leave=4"}, 40s);

    // The four counts follow a bot's life in order, so the first one below 24 shows the stage at
    // which bots were lost.
    EXPECT_EQ(ofServer(eventIs("LOGIN")).size(), 24u);
    EXPECT_EQ(ofServer(eventIs("JOIN")).size(), 24u);
    EXPECT_EQ(ofServer(eventIs("LEAVE")).size(), 24u);
    EXPECT_EQ(ofServer(eventIs("DISCONNECTED")).size(), 24u);
    EXPECT_TRUE(ofServer(eventIs("NO_ANSWER")).empty());
    EXPECT_EQ(connOf("load24").empty(), false) << "numbered names keep their number";
}

// The console build reads its keys from its terminal and ends when the terminal closes.
TEST(AvsimConsole, KeysFromTheTerminalAndItsEnd) {
    TempFolder dir;
    const auto exe = dir / "simcoresvr.exe";
    // Child passes the link's path as argv[0], and the START line below must report the link's
    // name as the build.
    std::filesystem::create_symlink(avsimPath(), exe);
    int master = -1, slave = -1;
    // The server reads the slave end as its standard input while the test types into the master
    // end. A copy of master left open in the server would keep the terminal alive after the test
    // closes its own.
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    // Only the test holds the terminal's other end, so closing it closes the terminal.
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    const auto log = dir / "console.log";
    // The fork happens inside this constructor, so slave must stay open until it returns; after
    // that the child has its own copy.
    Child server(exe,
                 {"-server", "Console", "-netport", "0", "--listen", "127.0.0.1", "--log",
                  log.string(), "--exit-after", "30"},
                 Child::Io{slave, dir / "console.out"});
    ::close(slave);
    ASSERT_TRUE(server.started());
    ASSERT_TRUE(waitForListen(log));
    const auto start = waitForLine(log, eventIs("START"), 1s);
    ASSERT_TRUE(start);
    EXPECT_EQ((*start)["build"], "simcoresvr.exe");

    // No newline is sent, so a server that left its terminal in line mode would get none of these
    // keys.
    const std::string keys = "REIPx\x1b\x1b\x1b";
    ASSERT_EQ(::write(master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    // The escapes are typed last, so once the third is logged the keys before them have been
    // handled and one reading of the log is enough.
    ASSERT_TRUE(waitForLine(log, eventIs("KEY", {{"key", "ESC"}, {"count", "3"}}), 5s));
    const auto lines = readLog(log);
    const auto text = [&](const std::string& key) {
        const auto k = select(lines, eventIs("KEY", {{"key", key}}));
        // Tells a key that was not logged from one logged without a text, which is what x has to
        // give.
        return k.empty() ? std::string("(none)") : k.front().text;
    };
    EXPECT_EQ(text("R"), "ground objects reconstructed");
    EXPECT_EQ(text("E"), "Endurance Mode (Jet)");
    EXPECT_EQ(text("I"), "Intercept Mission");
    EXPECT_EQ(text("P"), "Close Air Support Mission");
    EXPECT_EQ(text("x"), "");
    // The missions bring computer forces: an aircraft without a player and a ground object.
    EXPECT_EQ(select(lines, eventIs("OBJECT_ADDED", {{"kind", "0"}})).size(), 1u);
    EXPECT_EQ(select(lines, eventIs("OBJECT_ADDED", {{"kind", "1"}})).size(), 1u);
    // The server must still be running here, or its end further down could not be put down to the
    // closed terminal.
    EXPECT_FALSE(server.wait(300ms)) << "escape keys alone do not end it";

    ::close(master);
    const auto status = server.wait(5s);
    ASSERT_TRUE(status) << "the closed terminal ends the console server";
    EXPECT_EQ(*status, 0);
    // The reason tells this end from the one that --exit-after would bring.
    EXPECT_TRUE(waitForLine(log, eventIs("EXIT", {{"why", "terminal-closed"}}), 1s));
}

TEST(AvsimCommandLine, RejectsWhatItCannotRun) {
    TempFolder dir;
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    // Status 2 goes with command lines that are refused as written, such as a port of 70000 when
    // the highest is 65535, and 3 with an address that cannot be listened on.
    const std::vector<Case> cases = {
        {{}, 2},
        {{"-client", "onlyuser"}, 2},
        {{"-server", "S", "-netport", "70000"}, 2},
        {{"--bot", "g=3"}, 2},                        // no user
        {{"--bot", "user=a g=fast"}, 2},              // no profile
        {{"-server", "S", "--g", "3"}, 2},            // bot key on a server line
        {{"-server", "S", "--listen", "nowhere"}, 3}, // not an address
        {{"--help"}, 0},
    };
    for (const auto& c : cases) {
        Child child(avsimPath(), c.args, Child::Io{-1, dir / "out.txt"});
        // A server line accepted by mistake would keep running; wait then gives nothing, the
        // assertion ends the test, and the destructor stops the process.
        const auto status = child.wait(5s);
        ASSERT_TRUE(status);
        EXPECT_EQ(*status, c.status) << ::testing::PrintToString(c.args);
    }
}

// The monitor-free scenario in one command, as people run it.
TEST(AvsimScenarioScript, RunsAndFindsEveryExchange) {
    TempFolder dir;
    // The single quotes keep paths with spaces in one piece, and 2>&1 stands after the redirection
    // so that errors reach report.txt too.
    const std::string command = std::string(AV_SOURCE_DIR) + "/scripts/avsim-scenario --avsim '" +
                                avsimPath().string() + "' --dir '" + dir.path().string() + "' > '" +
                                (dir / "report.txt").string() + "' 2>&1";
    // system() returns a wait status and not the plain exit code, but 0 still means that the
    // command exited with 0.
    const int status = std::system(command.c_str());
    EXPECT_EQ(status, 0) << readBytes(dir / "report.txt");
}

} // namespace
} // namespace av::test

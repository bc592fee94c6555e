// The server monitor against a real game session on test hosts: the stand-in game server on
// the server host, Avmoni --headless capturing there, three bots on the client host that log
// in, join, fly, chat and leave. What Avmoni prints and logs is checked against what the bots
// did.
#include "av_test_programs.h"
#include "tests/common/temp_folder.h"
#include "tests/e2e/linux/host_child.h"
#include "tests/support/linux/child_process.h"
#include "tests/support/linux/test_hosts.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace av {
namespace {

using namespace std::chrono_literals;
using test::ChildProcess;
using test::ChildSpec;
using test::readFile;
using test::splitLines;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

using test::ipCommand;

// Waits (at most `limit`) until `done` holds; the last answer.
bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    // The steady clock keeps the limit right even if the system's time of day is changed during
    // the wait.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        // `done` is asked once more at the deadline, so a condition that came true since the last
        // look still counts. With a limit of zero it is asked twice and nothing sleeps.
        if (std::chrono::steady_clock::now() >= deadline)
            return done();
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

// Matches only at the start of a line, so "EVENT\t" counts events of every kind and
// "EVENT\tLOGOUT\t" the logouts alone.
std::size_t countOf(const std::vector<std::string>& lines, const std::string& prefix) {
    return static_cast<std::size_t>(std::count_if(
        lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(prefix); }));
}

// The lines of one user, without their time of day: "10.88.0.2\talpha\tLOGIN" and so on.
std::vector<std::string> eventsOf(const std::vector<std::string>& logLines,
                                  const std::string& user) {
    std::vector<std::string> out;
    for (const std::string& line : logLines) {
        // The time of day is what stands before the first tab. A line without a tab is kept whole,
        // as npos + 1 wraps to 0.
        const auto tab = line.find('\t');
        std::string rest = line.substr(tab + 1);
        // The log's lines may end in CR LF; a CR left here would break the exact comparisons in
        // the test.
        if (!rest.empty() && rest.back() == '\r')
            rest.pop_back();
        // The tabs on both sides make it a whole field: "alpha" does not match "alpha2", nor a
        // line that ends with the name.
        if (rest.find("\t" + user + "\t") != std::string::npos)
            out.push_back(rest);
    }
    return out;
}

// Holds what one run needs: the two hosts and a temporary folder, with Avmoni's working folder
// inside it. The processes belong to the test body.
struct AvmoniEndToEndTest : ::testing::Test {
    // A pointer, because the hosts may be made only after SetUp has found that this machine can
    // have them.
    std::unique_ptr<test::TestHosts> hosts;
    test::TempFolder dir;
    // Initialized from `dir`, so it must stay declared after it.
    std::filesystem::path work = dir / "work";

    void SetUp() override {
        if (const std::string why = test::TestHosts::unavailableReason(); !why.empty())
            GTEST_SKIP() << why;
        hosts = std::make_unique<test::TestHosts>(std::vector<std::string>{"server", "client"});
        ASSERT_TRUE(hosts->ok()) << "test hosts could not be made";
        std::filesystem::create_directories(work);
        test::writeBytes(work / "Avmoni.ini", "[ProgramData]\r\nChatLog=1\r\n");
        // MIG-29 is left out of the pack on purpose: charlie's JOIN below must then end in an
        // empty pack field.
        test::writeBytes(work / "Packlist.txt", "\r\nPack=jets\r\nF-15C\r\nF-16C\r\n");
    }

    ChildSpec inHost(const std::string& role, const std::vector<std::string>& argv,
                     const std::string& name) {
        return test::childInHost(*hosts, role, argv, work, dir.path(), name);
    }
};

TEST_F(AvmoniEndToEndTest, LogsTheBotsEventsPrintsTheirChatAndEndsWithNobodyOnline) {
    const std::string server = hosts->address("server");

    ChildProcess game;
    ASSERT_TRUE(game.start(inHost("server",
                                  {AVSIM_BINARY, "-server", "TEST", "-netport", "7915", "--log",
                                   (dir / "server.log").string()},
                                  "server")));
    // The server must be listening before anything connects to it.
    ASSERT_TRUE(waitFor(
        [&] { return readFile(dir / "server.log").find(" LISTEN ") != std::string::npos; }, 10s))
        << readFile(dir / "server.err");

    ChildProcess avmoni;
    const ChildSpec avmoniSpec = inHost(
        "server", {AVMONI_BINARY, "--headless", "--local-address", server, "--exit-after", "120"},
        "avmoni");
    ASSERT_TRUE(avmoni.start(avmoniSpec));
    // The first status line comes a second after start-up, whose last step starts the capture.
    ASSERT_TRUE(
        waitFor([&] { return readFile(avmoniSpec.stdoutFile).starts_with("STATUS\t"); }, 10s));
    ASSERT_EQ(readFile(avmoniSpec.stderrFile), "");

    const std::string host = "host=" + server;
    ChildProcess bots;
    // alpha gives no iff and charlie no chat, so the defaults are covered too. The leave values 5,
    // 6 and 7 differ but leave a time when all three fly, which the FLYING 3 check needs.
    ASSERT_TRUE(bots.start(inHost(
        "client",
        {AVSIM_BINARY, "--bot",
         "user=alpha " + host + " aircraft=F-15C start=RW01 g=2 chat=\"2:hello all\" leave=5",
         "--bot",
         "user=bravo " + host +
             " aircraft=F-16C start=RW19 iff=1 g=4 chat=\"3:bravo here\" leave=6",
         "--bot", "user=charlie " + host + " aircraft=MIG-29 start=RW01 iff=2 g=6 leave=7", "--log",
         (dir / "bots.log").string()},
        "bots")));
    const auto botsStatus = bots.wait(40s);
    ASSERT_TRUE(botsStatus.has_value()) << "the bots did not finish";
    EXPECT_EQ(*botsStatus, 0) << readFile(dir / "bots.err");

    // Every leave closes its connection; then the next status counts nobody.
    ASSERT_TRUE(waitFor(
        [&] {
            const auto lines = splitLines(readFile(avmoniSpec.stdoutFile));
            // The count comes first: with three LOGOUT lines found, `lines` cannot be empty when
            // back() is called. The whole status line is compared, so the traffic must have died
            // down as well.
            return countOf(lines, "EVENT\tLOGOUT\t") == 3 &&
                   lines.back() == "STATUS\tFLYING 0 ONLINE 0   UP 0.0kB/s DOWN 0.0kB/s";
        },
        15s))
        << readFile(avmoniSpec.stdoutFile);
    // Avmoni stops before the game server, so the server's own end cannot add to the output
    // checked below.
    const auto status = avmoni.stop();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 0);
    game.stop();

    const auto out = splitLines(readFile(avmoniSpec.stdoutFile));
    // The 25 characters end after "ONLINE 0 ", which leaves the traffic rates out of the
    // comparison.
    EXPECT_EQ(out.back().substr(0, 25), "STATUS\tFLYING 0 ONLINE 0 ");
    // Three bots with a LOGIN, a JOIN and a LOGOUT each.
    EXPECT_EQ(countOf(out, "EVENT\t"), 9u);
    // Printed events have the user before the address; the log file has them the other way round.
    EXPECT_THAT(out, Contains(HasSubstr("\talpha\t" + hosts->address("client"))));
    EXPECT_EQ(countOf(out, "CHAT\t"), 2u);
    EXPECT_THAT(out, Contains("CHAT\t(alpha)hello all"));
    EXPECT_THAT(out, Contains("CHAT\t(bravo)bravo here"));
    // With three aircraft in the air the status counts them.
    EXPECT_THAT(out, Contains(::testing::StartsWith("STATUS\tFLYING 3 ONLINE 3 ")));

    // The event log holds exactly the bots' LOGIN, JOIN and LOGOUT lines, in order per bot.
    std::vector<std::string> logLines;
    // The chat logs lie in the same folder, so files are picked by the start of their name.
    for (const auto& entry : std::filesystem::directory_iterator(work / "Log")) {
        if (entry.path().filename().string().starts_with("avlog")) {
            const auto lines = splitLines(readFile(entry.path()));
            logLines.insert(logLines.end(), lines.begin(), lines.end());
        }
    }
    // The total also catches lines of users other than the three bots, which eventsOf would drop.
    EXPECT_EQ(logLines.size(), 9u);
    const std::string client = hosts->address("client");
    EXPECT_THAT(eventsOf(logLines, "alpha"),
                ElementsAre(client + "\talpha\tLOGIN",
                            client + "\talpha\tJOIN\t1\tF-15C\tRW01\tjets",
                            client + "\talpha\tLOGOUT"));
    // The number after JOIN is one above the bot's iff: none given is 1 for alpha, iff=1 is 2
    // here, iff=2 is 3 for charlie.
    EXPECT_THAT(eventsOf(logLines, "bravo"),
                ElementsAre(client + "\tbravo\tLOGIN",
                            client + "\tbravo\tJOIN\t2\tF-16C\tRW19\tjets",
                            client + "\tbravo\tLOGOUT"));
    EXPECT_THAT(eventsOf(logLines, "charlie"),
                ElementsAre(client + "\tcharlie\tLOGIN",
                            client + "\tcharlie\tJOIN\t3\tMIG-29\tRW01\t",
                            client + "\tcharlie\tLOGOUT"));

    // The chat log has both players' lines.
    std::string chat;
    for (const auto& entry : std::filesystem::directory_iterator(work / "Log")) {
        if (entry.path().filename().string().starts_with("chat"))
            chat += readFile(entry.path());
    }
    // Starting at "] " leaves the part before it unchecked, while the CR LF proves that the line
    // ends with the chat text.
    EXPECT_THAT(chat, HasSubstr("] (alpha)hello all\r\n"));
    EXPECT_THAT(chat, HasSubstr("] (bravo)bravo here\r\n"));
    // Only an entry with the word "capture" fails the test; other entries may be there.
    EXPECT_THAT(readFile(work / "MoniErrLog.txt"), Not(HasSubstr("capture")));
}

} // namespace
} // namespace av

// Avmoni --headless capturing beside a stand-in game server on test hosts, while the host goes
// wrong under it: the disk under its Log folder fills up, the Log folder cannot be written, the
// capture interface goes down and comes back. Bots log in and out in rounds before and after
// each fault; every round's events must be printed (counted) whatever the fault, and logged
// whenever the fault allows it.
#include "av_test_programs.h"
#include "tests/common/temp_folder.h"
#include "tests/e2e/linux/host_child.h"
#include "tests/e2e/linux/log_files.h"
#include "tests/support/linux/child_process.h"
#include "tests/support/linux/test_hosts.h"
#include "tests/support/wait_until.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace av {
namespace {

using namespace std::chrono_literals;
using test::ChildProcess;
using test::ChildSpec;
using test::readFile;
using test::splitLines;
using test::waitUntil;
using ::testing::HasSubstr;

using test::ipCommand;

// A small tmpfs mounted over a folder for the test's life, removed again when it ends (also
// when the test fails on the way).
class TempMount {
public:
    TempMount(const std::filesystem::path& at, const std::string& options, unsigned long flags)
        : at_(at) {
        std::filesystem::create_directories(at);
        mounted_ = ::mount("avtest", at.c_str(), "tmpfs", flags, options.c_str()) == 0;
    }
    ~TempMount() {
        if (mounted_)
            ::umount2(at_.c_str(), MNT_DETACH);
    }
    TempMount(const TempMount&) = delete;
    TempMount& operator=(const TempMount&) = delete;

    bool ok() const { return mounted_; }

private:
    std::filesystem::path at_;
    bool mounted_ = false;
};

struct AvmoniFaultTest : ::testing::Test {
    std::unique_ptr<test::TestHosts> hosts;
    test::TempFolder dir;
    std::filesystem::path work = dir / "work";
    ChildProcess game;
    ChildProcess avmoni;
    ChildSpec avmoniSpec;
    int round = 0;

    void SetUp() override {
        if (const std::string why = test::TestHosts::unavailableReason(); !why.empty())
            GTEST_SKIP() << why;
        hosts = std::make_unique<test::TestHosts>(std::vector<std::string>{"server", "client"});
        ASSERT_TRUE(hosts->ok()) << "test hosts could not be made";
        std::filesystem::create_directories(work);
        test::writeBytes(work / "Avmoni.ini", "[ProgramData]\r\nChatLog=1\r\n");
    }

    void TearDown() override {
        if (avmoni.running())
            avmoni.stop();
        if (game.running())
            game.stop();
    }

    ChildSpec inHost(const std::string& role, const std::vector<std::string>& argv,
                     const std::string& name) {
        return test::childInHost(*hosts, role, argv, work, dir.path(), name);
    }

    // The game server, then Avmoni capturing beside it.
    void startGameAndAvmoni() {
        ASSERT_TRUE(game.start(inHost("server",
                                      {AVSIM_BINARY, "-server", "TEST", "-netport", "7915", "--log",
                                       (dir / "server.log").string()},
                                      "server")));
        ASSERT_TRUE(waitUntil(
            [&] { return readFile(dir / "server.log").find(" LISTEN ") != std::string::npos; },
            10s))
            << readFile(dir / "server.err");
        avmoniSpec = inHost("server",
                            {AVMONI_BINARY, "--headless", "--local-address",
                             hosts->address("server"), "--exit-after", "200"},
                            "avmoni");
        ASSERT_TRUE(avmoni.start(avmoniSpec));
        // The first status line comes a second after start-up, whose last step is the capture.
        ASSERT_TRUE(waitUntil(
            [&] { return readFile(avmoniSpec.stdoutFile).starts_with("STATUS\t"); }, 10s));
    }

    std::vector<std::string> output() const { return splitLines(readFile(avmoniSpec.stdoutFile)); }

    // The event log's lines, from every day's file.
    std::vector<std::string> eventLog() const { return test::logFileLines(work / "Log", "avlog"); }

    // One bot of its own name logs in, joins and leaves; returns once Avmoni printed its
    // LOGOUT. The name, "round<N>", tells the rounds apart in the output and the log.
    std::string flyRound() {
        const std::string user = "round" + std::to_string(++round);
        ChildProcess bot;
        EXPECT_TRUE(
            bot.start(inHost("client",
                             {AVSIM_BINARY, "--bot",
                              "user=" + user + " host=" + hosts->address("server") +
                                  " aircraft=F-15C start=RW01 leave=2",
                              "--log", (dir / (user + ".log")).string(), "--exit-after", "30"},
                             user)));
        const auto status = bot.wait(40s);
        EXPECT_EQ(status, std::optional<int>(0)) << readFile(dir / (user + ".err"));
        EXPECT_TRUE(waitUntil(
            [&] {
                return test::countContaining(output(), "EVENT\tLOGOUT\t") ==
                       static_cast<std::size_t>(round);
            },
            15s))
            << "Avmoni did not see " << user << " leave:\n"
            << readFile(avmoniSpec.stdoutFile) << readFile(avmoniSpec.stderrFile);
        return user;
    }

    // Printed: the user's LOGIN, JOIN and LOGOUT.
    std::size_t printedEventsOf(const std::string& user) const {
        return test::countContaining(output(), "\t" + user + "\t");
    }
    std::size_t loggedEventsOf(const std::string& user) const {
        return test::countContaining(eventLog(), "\t" + user + "\t");
    }

    void stopAvmoni() {
        const auto status = avmoni.stop();
        EXPECT_EQ(status, std::optional<int>(0)) << readFile(avmoniSpec.stderrFile);
    }
};

TEST_F(AvmoniFaultTest, AFullDiskLosesOnlyTheLogLinesAndTheLogGoesOnWhenThereIsSpaceAgain) {
    TempMount logDisk(work / "Log", "size=64k,mode=0755", 0);
    if (!logDisk.ok())
        GTEST_SKIP() << "cannot mount a tmpfs here";
    // The disk is full to its last byte before the day's log file has any room of its own.
    const auto filler = work / "Log" / "filler";
    {
        std::FILE* f = std::fopen(filler.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        const std::string block(4096, 'x');
        while (std::fwrite(block.data(), 1, block.size(), f) == block.size() &&
               std::fflush(f) == 0) {
        }
        std::fclose(f);
    }
    ASSERT_NO_FATAL_FAILURE(startGameAndAvmoni());
    const std::string whileFull = flyRound();
    const std::string secondWhileFull = flyRound();
    std::filesystem::remove(filler);
    const std::string after = flyRound();

    for (const auto& user : {whileFull, secondWhileFull, after})
        EXPECT_EQ(printedEventsOf(user), 3u) << user << ": events not counted";
    EXPECT_EQ(loggedEventsOf(whileFull), 0u) << "the disk was not full";
    EXPECT_EQ(loggedEventsOf(after), 3u) << "the event log did not write again";
    // Once for the run of failures, not once per lost line.
    const std::string errors = readFile(work / "MoniErrLog.txt");
    EXPECT_EQ(test::countContaining(splitLines(errors), "Cannot write the event log "), 1u)
        << errors;
    stopAvmoni();
}

TEST_F(AvmoniFaultTest, ALogFolderThatCannotBeWrittenIsReportedAndEventsAreStillCounted) {
    TempMount readOnly(work / "Log", "size=64k,mode=0755", MS_RDONLY);
    if (!readOnly.ok())
        GTEST_SKIP() << "cannot mount a tmpfs here";
    ASSERT_NO_FATAL_FAILURE(startGameAndAvmoni());
    const std::string user = flyRound();
    EXPECT_EQ(printedEventsOf(user), 3u);
    EXPECT_TRUE(eventLog().empty());
    const std::string errors = readFile(work / "MoniErrLog.txt");
    EXPECT_THAT(errors,
                HasSubstr("Cannot write the event log " + (work / "Log").string() + "/avlog"));
    // Once for the run of failures, not once per lost line.
    EXPECT_EQ(test::countContaining(splitLines(errors), "Cannot write the event log"), 1u)
        << errors;
    stopAvmoni();
}

TEST_F(AvmoniFaultTest, CaptureResumesWhenItsInterfaceComesBack) {
    ASSERT_NO_FATAL_FAILURE(startGameAndAvmoni());
    const std::string before = flyRound();

    const auto link = [&](const std::string& state) {
        return test::runChild(
            inHost("server", {ipCommand(), "link", "set", "eth0", state}, "link-" + state));
    };
    ASSERT_EQ(link("down"), std::optional<int>(0));
    // The status goes on while the interface is down.
    const std::size_t statusLines = test::countContaining(output(), "STATUS\t");
    ASSERT_TRUE(waitUntil(
        [&] { return test::countContaining(output(), "STATUS\t") >= statusLines + 2; }, 10s));
    ASSERT_EQ(link("up"), std::optional<int>(0));

    const std::string after = flyRound();
    EXPECT_EQ(printedEventsOf(before), 3u);
    EXPECT_EQ(printedEventsOf(after), 3u) << "capture did not resume";
    EXPECT_EQ(loggedEventsOf(after), 3u);
    stopAvmoni();
}

} // namespace
} // namespace av

// BAN and UNBAN typed on the standard input of Avmoni --headless on test hosts: the stand-in
// game server and Avmoni on the server host, bots on the client host. A one-minute ban of a bot
// is a rule of Avmoni's nftables table and refuses the bot's next connection; at its expiry the
// rule goes, "ipfilter.txt" is again what it was, byte for byte, and the event log has its one
// expiry line. A player who already left is banned by the address the history kept for him
// (Avmoni --history), and refused. A user of the watch list logging in gives one webhook alert.

#include "av_test_programs.h"
#include "server_monitor/denylist/linux/lib_nftables.h"
#include "server_monitor/history/adapter/history_store.h"
#include "tests/avsim/linux/avsim_support.h"
#include "tests/common/temp_folder.h"
#include "tests/e2e/linux/host_child.h"
#include "tests/e2e/linux/log_files.h"
#include "tests/support/linux/child_process.h"
#include "tests/support/linux/http_receiver.h"
#include "tests/support/linux/netns_scope.h"
#include "tests/support/linux/test_hosts.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace av::test {
namespace {

using namespace std::chrono_literals;

constexpr int kGamePort = 7915;
constexpr int kWebhookPort = 9200;
// An entry of the deny list from before the run, in the form Avmoni writes the file.
const std::string kEarlierList = "192.0.2.55\t255.255.255.255\tan earlier ban\r\n";

bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return done();
        std::this_thread::sleep_for(100ms);
    }
    return true;
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::vector<std::string> fieldsOf(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? tab : tab - start));
        if (tab == std::string::npos)
            return fields;
        start = tab + 1;
    }
}

struct ConsoleBanTest : ::testing::Test {
    std::unique_ptr<TestHosts> hosts;
    TempFolder dir;
    std::filesystem::path work = dir / "work";
    std::filesystem::path avmoniOut = dir / "avmoni.out";
    ChildProcess game;
    std::unique_ptr<Child> avmoni;
    int input = -1; // Avmoni's standard input, written by the test

    void SetUp() override {
        if (const std::string why = TestHosts::unavailableReason(); !why.empty())
            GTEST_SKIP() << why;
        hosts = std::make_unique<TestHosts>(std::vector<std::string>{"server", "client"});
        ASSERT_TRUE(hosts->ok()) << "test hosts could not be made";
        std::filesystem::create_directories(work / "Log");
        ASSERT_TRUE(game.start(
            childInHost(*hosts, "server",
                        {AVSIM_BINARY, "-server", "TEST", "-netport", std::to_string(kGamePort),
                         "--log", (dir / "server.log").string(), "--exit-after", "230"},
                        work, dir.path(), "server")));
        ASSERT_TRUE(waitForListen(dir / "server.log")) << "the server did not listen";
    }

    void TearDown() override {
        if (input >= 0)
            ::close(input);
        avmoni.reset();
        if (game.running())
            game.stop();
    }

    const std::string& client() const { return hosts->address("client"); }

    void startAvmoni(const std::string& moreSettings = {}) {
        writeBytes(work / "Avmoni.ini",
                   "[ProgramData]\r\nPort=" + std::to_string(kGamePort) + "\r\n" + moreSettings);
        int pipeEnds[2];
        ASSERT_EQ(::pipe2(pipeEnds, O_CLOEXEC), 0);
        avmoni = std::make_unique<Child>(
            ipCommand(),
            std::vector<std::string>{"netns", "exec", hosts->name("server"), "/usr/bin/env", "-C",
                                     work.string(), AVMONI_BINARY, "--headless", "--local-address",
                                     hosts->address("server"), "--exit-after", "220"},
            Child::Io{pipeEnds[0], avmoniOut});
        ::close(pipeEnds[0]);
        input = pipeEnds[1];
        ASSERT_TRUE(avmoni->started());
        ASSERT_TRUE(waitFor([&] { return readFile(avmoniOut).starts_with("STATUS\t"); }, 15s))
            << readFile(avmoniOut);
    }

    void type(const std::string& line) {
        const std::string bytes = line + "\n";
        ASSERT_EQ(::write(input, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    // One bot on the client host: whether it got a connection to the game server in its few
    // seconds.
    bool botConnects(const std::string& user) {
        const auto log = dir / (user + ".log");
        std::filesystem::remove(log);
        const auto status =
            runChild(childInHost(*hosts, "client",
                                 {AVSIM_BINARY, "--bot",
                                  "user=" + user + " host=" + hosts->address("server") +
                                      " port=" + std::to_string(kGamePort) + " leave=1",
                                  "--log", log.string(), "--exit-after", "4"},
                                 work, dir.path(), user),
                     30s);
        EXPECT_TRUE(status.has_value()) << user << " did not end";
        return contains(readFile(log), " client:" + user + " CONNECTED");
    }

    // Avmoni's table on the server host as nft lists it; nothing when there is none.
    std::optional<std::string> avmoniTable() {
        NetnsScope in(hosts->name("server"));
        if (!in.ok())
            return std::nullopt;
        LibNftables nft;
        return nft.run("list table ip avmoni");
    }
    bool clientRuleInForce() {
        const auto table = avmoniTable();
        return table && contains(*table, "ip saddr " + client() + " drop");
    }

    std::string denyFile() const { return readFile(work / "ipfilter.txt"); }
    std::vector<std::string> eventLog() const { return logFileLines(work / "Log", "avlog"); }
    // What Avmoni wrote on its standard error besides its output lines.
    std::size_t errorLines() const {
        return countContaining(splitLines(readFile(avmoniOut)), "Avmoni: ");
    }

    void stopAvmoni() {
        ::close(input);
        input = -1;
        avmoni->signal(SIGTERM);
        EXPECT_EQ(avmoni->wait(15s), std::optional<int>(0)) << readFile(avmoniOut);
    }
};

TEST_F(ConsoleBanTest, AOneMinuteBanIsInForceThenLiftedAndTheFileIsAsItWas) {
    writeBytes(work / "ipfilter.txt", kEarlierList);
    ASSERT_NO_FATAL_FAILURE(startAvmoni());
    ASSERT_TRUE(botConnects("before"));

    type("BAN " + client() + "/32 1m e2e ban");
    ASSERT_TRUE(waitFor([&] { return clientRuleInForce(); }, 10s)) << readFile(avmoniOut);
    EXPECT_EQ(denyFile(), kEarlierList + client() + "\t255.255.255.255\te2e ban\r\n");
    EXPECT_FALSE(botConnects("during")) << "a banned bot got in";

    // The expiry is looked at once a minute: the rule goes within two minutes of the ban.
    EXPECT_TRUE(waitFor([&] { return !clientRuleInForce(); }, 150s)) << *avmoniTable();
    EXPECT_TRUE(waitFor([&] { return denyFile() == kEarlierList; }, 5s)) << denyFile();
    EXPECT_EQ(countContaining(eventLog(), "\t" + client() + "\te2e ban\tBAN EXPIRED"), 1u);
    EXPECT_EQ(countContaining(eventLog(), "BAN EXPIRED"), 1u);
    // The earlier entry is still in force, and the bot gets in again.
    EXPECT_TRUE(contains(avmoniTable().value_or(""), "ip saddr 192.0.2.55 drop"));
    EXPECT_TRUE(botConnects("after"));
    EXPECT_EQ(errorLines(), 0u) << readFile(avmoniOut);
    stopAvmoni();
}

TEST_F(ConsoleBanTest, APlayerWhoLeftIsBannedByTheAddressTheHistoryKept) {
    ASSERT_NO_FATAL_FAILURE(startAvmoni());
    ASSERT_TRUE(botConnects("leaver"));

    // His session, closed, as Avmoni --history prints it: the address follows the user.
    std::string address;
    ASSERT_TRUE(waitFor(
        [&] {
            ChildSpec search;
            search.argv = {AVMONI_BINARY, "--history"};
            search.workingFolder = work;
            search.stdoutFile = dir / "history.out";
            search.stderrFile = dir / "history.err";
            std::filesystem::remove(search.stdoutFile);
            if (runChild(search, 20s) != std::optional<int>(0))
                return false;
            for (const std::string& line : splitLines(readFile(search.stdoutFile))) {
                const auto fields = fieldsOf(line);
                if (fields.size() >= 6 && fields[0] == "SESSION" && fields[4] == "leaver" &&
                    fields[2] != "-")
                    address = fields[5];
            }
            return !address.empty();
        },
        15s))
        << readFile(dir / "history.out") << readFile(dir / "history.err");
    EXPECT_EQ(address, client());

    // Bad lines first: each one error line, nothing banned.
    type("BAN " + address + " 90");
    type("BAN " + address + "/24 1h");
    ASSERT_TRUE(waitFor([&] { return errorLines() == 2; }, 10s)) << readFile(avmoniOut);
    EXPECT_FALSE(clientRuleInForce());

    type("BAN " + address + "/32 1h left before");
    ASSERT_TRUE(waitFor([&] { return clientRuleInForce(); }, 10s)) << readFile(avmoniOut);
    EXPECT_FALSE(botConnects("leaver")) << "the banned player got in";
    type("UNBAN " + address);
    EXPECT_TRUE(waitFor([&] { return !clientRuleInForce(); }, 10s)) << readFile(avmoniOut);
    EXPECT_TRUE(botConnects("leaver"));
    EXPECT_EQ(errorLines(), 2u) << readFile(avmoniOut);
    stopAvmoni();

    // The history keeps the ban and its lifting as the console's.
    std::string error;
    auto store =
        HistoryStore::open(work / "Log" / "history.sqlite3", HistoryStore::Access::Search, error);
    ASSERT_TRUE(store) << error;
    std::vector<BanRecord> bans;
    ASSERT_TRUE(store->recentBans(10, bans)) << store->lastError();
    ASSERT_EQ(bans.size(), 1u);
    EXPECT_EQ(bans[0].address, client());
    EXPECT_EQ(bans[0].bannedBy, "console");
    EXPECT_EQ(bans[0].liftedBy, "console");
}

TEST_F(ConsoleBanTest, AWatchedUsersLoginSendsOneWebhookAlert) {
    {
        // The watch list is kept in the history: put there before the start, as the settings
        // sheet's page would.
        std::string error;
        auto store = HistoryStore::open(work / "Log" / "history.sqlite3",
                                        HistoryStore::Access::Record, error);
        ASSERT_TRUE(store) << error;
        const std::vector<std::string> watched{"watched"};
        ASSERT_TRUE(store->setWatchList(watched)) << store->lastError();
    }
    HttpReceiver receiver(hosts->name("server"), kWebhookPort);
    ASSERT_TRUE(receiver.listening());
    ASSERT_NO_FATAL_FAILURE(startAvmoni(
        "[Status]\r\nWebhook=http://127.0.0.1:" + std::to_string(kWebhookPort) + "/hook\r\n"));
    const auto watchedAlerts = [&] {
        std::vector<std::string> found;
        for (const std::string& body : receiver.bodies()) {
            if (contains(body, "\"kind\":\"watched_login\""))
                found.push_back(body);
        }
        return found;
    };

    ASSERT_TRUE(botConnects("other"));
    ASSERT_TRUE(botConnects("WATCHED"));
    ASSERT_TRUE(waitFor([&] { return !watchedAlerts().empty(); }, 15s)) << readFile(avmoniOut);
    // Whatever else would come has had time to.
    std::this_thread::sleep_for(3s);
    const auto alerts = watchedAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_TRUE(contains(alerts[0], "WATCHED " + client() + " (watched)")) << alerts[0];
    EXPECT_EQ(countContaining(eventLog(), "\t" + client() + "\tWATCHED\tWATCHED LOGIN"), 1u);
    EXPECT_EQ(countContaining(eventLog(), "WATCHED LOGIN"), 1u);
    stopAvmoni();
}

} // namespace
} // namespace av::test

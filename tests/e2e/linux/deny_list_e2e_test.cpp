// The deny list in force on test hosts, with the real kernel: the stand-in game's server and
// Avmoni on the server host, bots on the client host whose address "ipfilter.txt" lists.
// A bot whose connection is dropped never hears back; it gives up at its --exit-after.

#include "av_test_programs.h"
#include "capture/core/local_addresses.h"
#include "capture/core/raw_address.h"
#include "common/clock.h"
#include "server_monitor/app/cavmoniapp.h"
#include "server_monitor/denylist/linux/lib_nftables.h"
#include "tests/common/temp_folder.h"
#include "tests/support/linux/child_process.h"
#include "tests/support/linux/netns_scope.h"
#include "tests/support/linux/test_hosts.h"
#include "tests/support/qt_wait.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace av {
namespace {

using namespace std::chrono_literals;

const std::string kTesthosts = AV_SOURCE_DIR "/scripts/testhosts";
constexpr const char* kPort = "7915";

// Polls until `done` holds or `limit` has passed; a bound, never a measurement.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end)
            return done();
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

bool contains(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

struct DenyListE2ETest : ::testing::Test {
    std::unique_ptr<test::TestHosts> hosts;
    test::TempFolder dir;
    test::ChildProcess gameServer;

    void SetUp() override {
        if (const std::string why = test::TestHosts::unavailableReason(); !why.empty())
            GTEST_SKIP() << why;
        hosts = std::make_unique<test::TestHosts>(std::vector<std::string>{"server", "client"});
        ASSERT_TRUE(hosts->ok());
        ASSERT_TRUE(
            gameServer.start(onHost("server",
                                    {AVSIM_BINARY, "-server", "e2e", "-netport", kPort, "--listen",
                                     server(), "--log", (dir / "server.log").string()},
                                    "server")));
        // The game server is up when the first bot gets in.
        ASSERT_TRUE(waitUntil([&] { return botConnects("warmup"); }, 20s));
    }
    void TearDown() override {
        gameServer.stop();
        hosts.reset();
    }

    const std::string& server() const { return hosts->address("server"); }
    const std::string& client() const { return hosts->address("client"); }

    test::ChildSpec onHost(const std::string& role, std::vector<std::string> command,
                           const std::string& name) {
        test::ChildSpec setup;
        setup.argv = {kTesthosts, "exec", hosts->name(role)};
        setup.argv.insert(setup.argv.end(), command.begin(), command.end());
        setup.workingFolder = dir.path();
        setup.stdoutFile = dir / (name + ".out");
        setup.stderrFile = dir / (name + ".err");
        return setup;
    }

    // One bot from the client host: whether it got a connection to the game server within
    // its few seconds.
    bool botConnects(const std::string& user) {
        const auto log = dir / (user + ".log");
        const auto status = test::runChild(
            onHost("client",
                   {AVSIM_BINARY, "--bot",
                    "user=" + user + " host=" + server() + " port=" + kPort + " leave=0.5", "--log",
                    log.string(), "--exit-after", "3"},
                   user),
            30s);
        EXPECT_TRUE(status.has_value()) << user << " did not end";
        return contains(test::readFile(log), " client:" + user + " CONNECTED");
    }

    // Avmoni's table on the server host as nft lists it; nothing when there is none.
    std::optional<std::string> avmoniTable() {
        test::NetnsScope in(hosts->name("server"));
        if (!in.ok())
            return std::nullopt;
        LibNftables nft;
        return nft.run("list table ip avmoni");
    }
    bool inForce(std::string_view rule) {
        const auto table = avmoniTable();
        return table && contains(*table, rule);
    }

    test::ChildSpec avmoni() {
        return onHost("server", {AVMONI_BINARY, "--headless", "--local-address", server()},
                      "avmoni");
    }

    void writeDenyList(std::string_view text) { test::writeBytes(dir / "ipfilter.txt", text); }

    // Avmoni's application object run by the test itself, on the server host's address.
    AvmoniAppOptions inProcessOptions() const {
        AvmoniAppOptions options;
        options.workingFolder = dir.path();
        options.homeFolder = dir.path().string();
        options.localAddresses = LocalAddressList{rawAddress(10, 88, 0, 1), 0, 0, 0};
        return options;
    }
};

TEST_F(DenyListE2ETest, ListedClientCannotConnectWhileAvmoniRunsAndCanAfterItExits) {
    const std::string file = "10.88.0.2\t255.255.255.255\tbot\r\n";
    writeDenyList(file);
    test::ChildProcess monitor;
    ASSERT_TRUE(monitor.start(avmoni()));
    ASSERT_TRUE(waitUntil([&] { return inForce("ip saddr 10.88.0.2 drop"); }))
        << test::readFile(dir / "avmoni.err");

    EXPECT_FALSE(botConnects("during"));

    EXPECT_EQ(monitor.stop(), 0);
    EXPECT_FALSE(avmoniTable()) << "the table goes at exit";
    EXPECT_TRUE(botConnects("after"));
    EXPECT_EQ(test::readFile(dir / "ipfilter.txt"), file);
    EXPECT_FALSE(contains(test::readFile(dir / "MoniErrLog.txt"), "Cannnot add filter"));
}

TEST_F(DenyListE2ETest, BanAtRunTimeBlocksTheNextConnectionAndIsSaved) {
    test::qtApp();
    SystemClock clock;
    {
        // The application's firewall and capture are the server host's.
        test::NetnsScope inServer(hosts->name("server"));
        ASSERT_TRUE(inServer.ok());
        CAvmoniApp app(clock, inProcessOptions());
        app.startUp();
        EXPECT_TRUE(botConnects("first"));

        // As the lists' ban command does it: the row's address and user name.
        EXPECT_TRUE(app.banHost(client(), "first"));
        EXPECT_TRUE(inForce("ip daddr 10.88.0.1 ip saddr 10.88.0.2 drop"));
        EXPECT_FALSE(botConnects("second"));
        EXPECT_EQ(test::readFile(dir / "ipfilter.txt"), "10.88.0.2\t255.255.255.255\tfirst\r\n");
        ASSERT_NE(app.denyList(), nullptr);
        EXPECT_EQ(app.denyList()->entries().size(), 1u);

        app.shutDown();
    }
    EXPECT_FALSE(avmoniTable());
    EXPECT_TRUE(botConnects("third"));
    // The file keeps the ban for the next run.
    EXPECT_EQ(test::readFile(dir / "ipfilter.txt"), "10.88.0.2\t255.255.255.255\tfirst\r\n");
}

TEST_F(DenyListE2ETest, AnEntryAddedInTheSettingsSheetBlocksTheHostAndRemovingItLetsItIn) {
    test::qtApp();
    SystemClock clock;
    {
        test::NetnsScope inServer(hosts->name("server"));
        ASSERT_TRUE(inServer.ok());
        CAvmoniApp app(clock, inProcessOptions());
        app.startUp();
        EXPECT_TRUE(botConnects("before"));

        // The sheet's values with the client's address added on the deny-list page, then OK.
        avmoni::SheetValues values = app.sheetValues();
        values.denyList.push_back({client(), "255.255.255.255", "sheet"});
        app.applySheet(values);
        EXPECT_TRUE(inForce("ip daddr 10.88.0.1 ip saddr 10.88.0.2 drop"));
        EXPECT_FALSE(botConnects("blocked"));
        EXPECT_EQ(test::readFile(dir / "ipfilter.txt"), "10.88.0.2\t255.255.255.255\tsheet\r\n");

        // Removed on the page again, then OK.
        values = app.sheetValues();
        values.denyList.clear();
        app.applySheet(values);
        EXPECT_FALSE(inForce("10.88.0.2"));
        EXPECT_TRUE(botConnects("again"));
        EXPECT_EQ(test::readFile(dir / "ipfilter.txt"), "");
        EXPECT_TRUE(app.capturing()) << test::readFile(dir / "MoniErrLog.txt");

        app.shutDown();
    }
    EXPECT_FALSE(contains(test::readFile(dir / "MoniErrLog.txt"), "Cannnot add filter"));
}

TEST_F(DenyListE2ETest, TableOfAKilledAvmoniIsGoneAfterTheNextStart) {
    writeDenyList("10.88.0.2\t255.255.255.255\tbot\r\n");
    {
        test::ChildProcess killed;
        ASSERT_TRUE(killed.start(avmoni()));
        ASSERT_TRUE(waitUntil([&] { return inForce("ip saddr 10.88.0.2 drop"); }));
        ::kill(killed.pid(), SIGKILL);
        ASSERT_TRUE(killed.wait(10s));
    }
    // Left behind, still dropping the client.
    ASSERT_TRUE(inForce("ip saddr 10.88.0.2 drop"));
    EXPECT_FALSE(botConnects("stale"));

    // The next run lists another host: only its rule may be in force.
    writeDenyList("10.88.0.3\t255.255.255.255\tother\r\n");
    test::ChildProcess next;
    ASSERT_TRUE(next.start(avmoni()));
    ASSERT_TRUE(waitUntil([&] { return inForce("ip saddr 10.88.0.3 drop"); }));
    const auto table = avmoniTable();
    ASSERT_TRUE(table);
    EXPECT_FALSE(contains(*table, "10.88.0.2")) << *table;
    EXPECT_TRUE(botConnects("fresh"));

    EXPECT_EQ(next.stop(), 0);
    EXPECT_FALSE(avmoniTable());
}

} // namespace
} // namespace av

// The nftables packet filter against the real kernel, inside test hosts: a server host whose
// firewall Avmoni's table goes into, and a client host whose traffic it drops.

#include "capture/core/raw_address.h"
#include "common/clock.h"
#include "common/error_log.h"
#include "server_monitor/denylist/core/deny_list.h"
#include "server_monitor/denylist/linux/lib_nftables.h"
#include "server_monitor/denylist/linux/nftables_packet_filter.h"
#include "tests/capture/linux/without_capability.h"
#include "tests/common/temp_folder.h"
#include "tests/server_monitor/denylist/linux/tcp_probe.h"
#include "tests/support/linux/netns_scope.h"
#include "tests/support/linux/test_hosts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace av {
namespace {

constexpr std::uint16_t kPort = 7915;

struct NftablesNetnsTest : ::testing::Test {
    std::unique_ptr<test::TestHosts> hosts;
    std::unique_ptr<test::NetnsScope> inServer;
    std::unique_ptr<LibNftables> nft;

    void SetUp() override {
        // Skipping here keeps the test body from running, but TearDown still runs, with the
        // pointers still null.
        if (const std::string why = test::TestHosts::unavailableReason(); !why.empty())
            GTEST_SKIP() << why;
        hosts = std::make_unique<test::TestHosts>(std::vector<std::string>{"server", "client"});
        ASSERT_TRUE(hosts->ok());
        // This thread stays in the server host: nft and the filter work on its firewall.
        inServer = std::make_unique<test::NetnsScope>(hosts->name("server"));
        ASSERT_TRUE(inServer->ok());
        // A netlink socket belongs to the network namespace it is opened in, so this is made only
        // once the thread is inside the server host.
        nft = std::make_unique<LibNftables>();
    }
    void TearDown() override {
        // Undone in reverse order: nft goes while the thread is still in the server host, then the
        // thread leaves, and only then do the hosts go. After a skip or a failed set-up some
        // pointers are null, which reset() accepts.
        nft.reset();
        inServer.reset();
        hosts.reset();
    }

    const std::string& server() const { return hosts->address("server"); }
    const std::string& client() const { return hosts->address("client"); }
    // The probe enters the client host on a thread of its own, so the test thread stays in the
    // server. When the SYN is dropped, the answer takes the full 1500 ms limit.
    bool clientConnects() { return test::tcpConnects(hosts->name("client"), server(), kPort); }

    // The table as nft lists it, or nothing when there is none.
    std::optional<std::string> table() { return nft->run("list table ip avmoni"); }
};

TEST_F(NftablesNetnsTest, FilterDropsTheClientUntilItsLastTwinIsRemoved) {
    test::TcpListener listener(hosts->name("server"), server(), kPort);
    ASSERT_TRUE(listener.ok());
    // Proves the path works before any filter exists; without this, a failed connection later
    // would say nothing about the filter.
    ASSERT_TRUE(clientConnects());

    NftablesPacketFilter filter(*nft);
    ASSERT_TRUE(filter.removeStaleTable());
    auto add = [&] {
        return filter.addFilter(server(), kFilterInput, client(), "255.255.255.255", "0.0.0.0",
                                "0.0.0.0", 0, 0, 0);
    };
    auto remove = [&] {
        return filter.removeFilter(server(), kFilterInput, client(), "255.255.255.255", "0.0.0.0",
                                   "0.0.0.0", 0, 0, 0);
    };
    ASSERT_EQ(add(), kFilterOk);
    // The same filter again is not merged with the first: it becomes a second rule with its own
    // handle.
    ASSERT_EQ(add(), kFilterOk);
    const auto listed = table();
    ASSERT_TRUE(listed);
    // The chain is named after the local address, with its dots written as underscores.
    EXPECT_NE(listed->find("chain input_10_88_0_1"), std::string::npos) << *listed;
    EXPECT_NE(listed->find("ip daddr 10.88.0.1 ip saddr 10.88.0.2 drop"), std::string::npos)
        << *listed;
    EXPECT_FALSE(clientConnects());

    // Takes away one of the two rules, so the client must still be shut out.
    ASSERT_EQ(remove(), kFilterOk);
    EXPECT_FALSE(clientConnects()) << "the second, identical filter must still drop";
    ASSERT_EQ(remove(), kFilterOk);
    EXPECT_TRUE(clientConnects());

    filter.deleteTable();
    EXPECT_FALSE(table());
}

TEST_F(NftablesNetnsTest, OutputFilterStopsTheServerReachingTheClient) {
    test::TcpListener listener(hosts->name("client"), client(), kPort);
    ASSERT_TRUE(listener.ok());
    NftablesPacketFilter filter(*nft);
    ASSERT_EQ(filter.addFilter(server(), kFilterOutput, client(), "255.255.255.0", "0.0.0.0",
                               "0.0.0.0", 0, 0, 0),
              kFilterOk);
    EXPECT_FALSE(test::tcpConnects(hosts->name("server"), client(), kPort));
    ASSERT_EQ(filter.removeFilter(server(), kFilterOutput, client(), "255.255.255.0", "0.0.0.0",
                                  "0.0.0.0", 0, 0, 0),
              kFilterOk);
    EXPECT_TRUE(test::tcpConnects(hosts->name("server"), client(), kPort));
}

TEST_F(NftablesNetnsTest, EveryRuleFormIsAcceptedAndGoesAgain) {
    struct Form {
        int direction;
        const char* source;
        const char* mask;
        const char* destination;
        const char* destinationMask;
        std::uint16_t sourcePort;
        std::uint16_t destinationPort;
        std::uint8_t protocol;
    };
    // Covers a prefix, a mask with gaps, a destination with a protocol, both ports with TCP, and a
    // port with any protocol. The two rows for both directions make two rules each, so the five
    // rows put seven rules in the chains.
    const Form forms[] = {
        {kFilterInput, "10.0.0.0", "255.0.0.0", "0.0.0.0", "0.0.0.0", 0, 0, 0},
        {kFilterBothDirections, "10.0.1.0", "255.0.255.0", "0.0.0.0", "0.0.0.0", 0, 0, 0},
        {kFilterInput, "0.0.0.0", "0.0.0.0", "10.88.0.0", "255.255.255.0", 0, 0, 1},
        {kFilterOutput, "10.88.0.2", "255.255.255.255", "0.0.0.0", "0.0.0.0", 4000, 7915, 6},
        {kFilterBothDirections, "10.88.0.2", "255.255.255.255", "0.0.0.0", "0.0.0.0", 0, 7915, 0},
    };
    NftablesPacketFilter filter(*nft);
    for (const auto& f : forms) {
        SCOPED_TRACE(f.source);
        EXPECT_EQ(filter.addFilter(server(), f.direction, f.source, f.mask, f.destination,
                                   f.destinationMask, f.sourcePort, f.destinationPort, f.protocol),
                  kFilterOk);
    }
    // Removal starts only when all the rules are in place, so each one has to be picked out from
    // among the others.
    for (const auto& f : forms) {
        SCOPED_TRACE(f.source);
        EXPECT_EQ(filter.removeFilter(server(), f.direction, f.source, f.mask, f.destination,
                                      f.destinationMask, f.sourcePort, f.destinationPort,
                                      f.protocol),
                  kFilterOk);
    }
    const auto listed = table();
    ASSERT_TRUE(listed);
    // The table and its chains outlive their last rule, and the chains' policy is accept, so "
    // drop" can only come from a rule left behind.
    EXPECT_EQ(listed->find(" drop"), std::string::npos) << *listed;
}

TEST_F(NftablesNetnsTest, TableOfAKilledRunGoesAtStartAndOwnTableAtEnd) {
    // Written straight through nft, so no filter object knows of this table, just as after a run
    // that ended without cleaning up.
    ASSERT_TRUE(nft->run("add table ip avmoni\n"
                         "add chain ip avmoni input_10_88_0_1 { type filter hook input priority "
                         "filter; policy accept; }\n"
                         "add rule ip avmoni input_10_88_0_1 ip saddr 10.88.0.2 drop"));
    {
        NftablesPacketFilter filter(*nft);
        EXPECT_TRUE(filter.removeStaleTable());
        EXPECT_FALSE(table());
        // Starting without a stale table is fine too.
        EXPECT_TRUE(filter.removeStaleTable());
        ASSERT_EQ(filter.addFilter(server(), kFilterInput, "10.88.0.3", "255.255.255.255",
                                   "0.0.0.0", "0.0.0.0", 0, 0, 0),
                  kFilterOk);
        const auto listed = table();
        ASSERT_TRUE(listed);
        EXPECT_EQ(listed->find("10.88.0.2"), std::string::npos) << *listed;
    }
    // The filter's destructor has run by now and taken its table along.
    EXPECT_FALSE(table());
    // Other tables are not Avmoni's business.
    EXPECT_TRUE(nft->run("add table ip other"));
    {
        NftablesPacketFilter filter(*nft);
        EXPECT_TRUE(filter.removeStaleTable());
    }
    EXPECT_TRUE(nft->run("list table ip other"));
}

TEST_F(NftablesNetnsTest, WithoutNetAdminEveryEntryFailsAndIsLoggedOnce) {
    test::TempFolder dir;
    ManualClock clock{1203465600};
    ErrorLog errors{dir / "MoniErrLog.txt", clock};
    test::writeBytes(dir / "ipfilter.txt", "10.88.0.2\t255.255.255.255\tone\r\n"
                                           "10.0.0.0\t255.0.0.0\tlan\r\n");
    {
        test::WithoutCapability noAdmin(CAP_NET_ADMIN);
        ASSERT_TRUE(noAdmin.ok());
        NftablesPacketFilter filter(*nft);
        DenyList list(dir / "ipfilter.txt", filter, errors);
        EXPECT_FALSE(filter.removeStaleTable());
        ASSERT_TRUE(list.load());
        // Both entries fail here, yet they stay in the list; the ban below fails too and is not
        // added, so the size remains 2.
        list.putInForce(server());
        EXPECT_FALSE(list.addHost(server(), "10.88.0.9", "three"));
        EXPECT_EQ(list.entries().size(), 2u);
    }
    // One line per failed entry and one for the refused ban, nothing else.
    const std::string log = test::readBytes(dir / "MoniErrLog.txt");
    std::size_t lines = 0;
    // Each round takes one line up to its CRLF and moves past those two characters, so a last line
    // without CRLF fails the test as well.
    for (std::size_t from = 0; from < log.size(); ++lines) {
        const auto end = log.find("\r\n", from);
        ASSERT_NE(end, std::string::npos);
        EXPECT_TRUE(log.substr(from, end - from).ends_with(" Cannnot add filter"));
        from = end + 2;
    }
    EXPECT_EQ(lines, 3u);
    EXPECT_FALSE(table());
}

} // namespace
} // namespace av

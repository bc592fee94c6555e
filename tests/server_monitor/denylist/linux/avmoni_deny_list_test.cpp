/*
 * Runs the deny list on the nftables filter with a recording runner in place of the real tool, so
 * the tests compare the command text itself. Start-up clears the table, loads the file and puts
 * its entries in force. A ban adds a rule and then saves, and shutting down takes the rules and
 * then the table away but leaves the file. Changing the list goes through withdraw, take and
 * putInForce, with saving as a separate call. Rules sit in a chain named after the local address,
 * which is why the calls take that address.
 */
#include "server_monitor/denylist/core/avmoni_deny_list.h"

#include "capture/core/raw_address.h"
#include "common/clock.h"
#include "common/error_log.h"
#include "server_monitor/denylist/linux/nftables_packet_filter.h"
#include "tests/common/temp_folder.h"
#include "tests/server_monitor/denylist/linux/recording_nftables.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace av {
namespace {

using test::readBytes;
using test::RecordingNftables;
using test::writeBytes;

// The octets come back in the chain name, input_10_88_0_1. The second address gives a chain of its
// own, so a move between the two can be seen in the commands.
const std::uint32_t kLocal = rawAddress(10, 88, 0, 1);
const std::uint32_t kOtherLocal = rawAddress(10, 88, 1, 1);

struct AvmoniDenyListTest : ::testing::Test {
    test::TempFolder dir;
    ManualClock clock{1203465600};
    ErrorLog errors{dir / "MoniErrLog.txt", clock};
    // Null until make() has run. The runner belongs to the filter, and the filter to the deny
    // list, so this pointer is good for as long as the deny list lives.
    RecordingNftables* nft = nullptr;
    std::unique_ptr<AvmoniDenyList> denyList;

    void make() {
        auto runner = std::make_unique<RecordingNftables>();
        // The pointer is taken before the runner is moved into the filter, since the local one is
        // null after that.
        nft = runner.get();
        denyList = std::make_unique<AvmoniDenyList>(
            dir / "ipfilter.txt", std::make_unique<NftablesPacketFilter>(std::move(runner)),
            errors);
    }

    std::size_t cannotAddLines() const {
        const std::string log = readBytes(dir / "MoniErrLog.txt");
        std::size_t n = 0;
        // The blank in front ends the time stamp and the CRLF closes the line, so a longer message
        // that merely holds these words is not counted.
        for (auto at = log.find(" Cannnot add filter\r\n"); at != std::string::npos;
             at = log.find(" Cannnot add filter\r\n", at + 1))
            ++n;
        return n;
    }

    // The batches without the interfaces' chain making, which the filter's own tests check.
    std::vector<std::string> work() const {
        std::vector<std::string> out;
        for (const auto& b : nft->batches) {
            // A batch is left out as a whole if it makes a chain anywhere in its text; the others
            // stay in order.
            if (b.find("add chain") == std::string::npos)
                out.push_back(b);
        }
        return out;
    }
};

TEST_F(AvmoniDenyListTest, StartUpClearsAStaleTableThenPutsTheFileInForce) {
    writeBytes(dir / "ipfilter.txt", "10.88.0.2\t255.255.255.255\tbot1\r\n"
                                     "10.0.0.0\t255.0.0.0\tlan\r\n");
    make();
    denyList->startUp(kLocal);
    EXPECT_EQ(work(), (std::vector<std::string>{
                          "add table ip avmoni\ndelete table ip avmoni",
                          "add rule ip avmoni input_10_88_0_1 ip daddr 10.88.0.1 ip saddr "
                          "10.88.0.2 drop",
                          "add rule ip avmoni input_10_88_0_1 ip daddr 10.88.0.1 ip saddr "
                          "10.0.0.0/8 drop"}));
    EXPECT_EQ(denyList->list().entries().size(), 2u);
}

TEST_F(AvmoniDenyListTest, BanAddsTheFilterThenSavesTheFile) {
    writeBytes(dir / "ipfilter.txt", "10.0.0.0\t255.0.0.0\tlan\r\n");
    make();
    denyList->startUp(kLocal);
    // Dropping the start-up batches leaves the ban's own command. The full record is compared
    // below, so it also shows that the chain is not made a second time.
    nft->batches.clear();
    EXPECT_TRUE(denyList->banHost(kLocal, "10.88.0.2", "bot1"));
    EXPECT_EQ(nft->batches, (std::vector<std::string>{"add rule ip avmoni input_10_88_0_1 ip "
                                                      "daddr 10.88.0.1 ip saddr 10.88.0.2 drop"}));
    EXPECT_EQ(readBytes(dir / "ipfilter.txt"), "10.0.0.0\t255.0.0.0\tlan\r\n"
                                               "10.88.0.2\t255.255.255.255\tbot1\r\n");
}

TEST_F(AvmoniDenyListTest, RefusedBanIsLoggedAndLeavesTheFileAsItWas) {
    writeBytes(dir / "ipfilter.txt", "10.0.0.0\t255.0.0.0\tlan\r\n");
    make();
    denyList->startUp(kLocal);
    // Set after start-up, so the entry from the file goes in and the ban alone is refused.
    nft->refuse = {"10.88.0.2"};
    EXPECT_FALSE(denyList->banHost(kLocal, "10.88.0.2", "bot1"));
    EXPECT_EQ(readBytes(dir / "ipfilter.txt"), "10.0.0.0\t255.0.0.0\tlan\r\n");
    EXPECT_EQ(cannotAddLines(), 1u);
}

TEST_F(AvmoniDenyListTest, FirstBanCreatesTheFile) {
    make();
    // There is no file yet, and start-up goes on with an empty list.
    denyList->startUp(kLocal);
    EXPECT_TRUE(denyList->banHost(kLocal, "10.88.0.2", "two words"));
    EXPECT_EQ(readBytes(dir / "ipfilter.txt"), "10.88.0.2\t255.255.255.255\ttwo words\r\n");
}

TEST_F(AvmoniDenyListTest, ANewListMovesFromTheOldLocalAddressToTheNewOne) {
    const std::string file = "10.88.0.2\t255.255.255.255\tbot1\r\n";
    writeBytes(dir / "ipfilter.txt", file);
    make();
    denyList->startUp(kLocal);
    nft->batches.clear();

    // Withdrawing comes first, while the list still holds the entries whose rules have to go from
    // the old address. Taking the new list replaces them.
    denyList->withdraw(kLocal);
    EXPECT_TRUE(denyList->list().entries().empty());
    denyList->take({{"10.88.0.3", "255.255.255.255", "bot2"}});
    EXPECT_EQ(work(), (std::vector<std::string>{"delete rule ip avmoni input_10_88_0_1 handle 2"}))
        << "taking a list adds no filter";
    denyList->putInForce(kOtherLocal);
    // The record was not cleared in between, so the earlier delete is still at its head. The new
    // rule goes into the chain of the new local address.
    EXPECT_EQ(work(), (std::vector<std::string>{
                          "delete rule ip avmoni input_10_88_0_1 handle 2",
                          "add rule ip avmoni input_10_88_1_1 ip daddr 10.88.1.1 ip saddr "
                          "10.88.0.3 drop"}));
    EXPECT_EQ(denyList->list().entries(),
              (std::vector<DenyEntry>{{"10.88.0.3", "255.255.255.255", "bot2"}}));
    // Saving is a step of its own.
    EXPECT_EQ(readBytes(dir / "ipfilter.txt"), file);
    ASSERT_TRUE(denyList->list().save());
    EXPECT_EQ(readBytes(dir / "ipfilter.txt"), "10.88.0.3\t255.255.255.255\tbot2\r\n");
}

TEST_F(AvmoniDenyListTest, ExitWithdrawsEveryFilterThenDeletesTheTableAndKeepsTheFile) {
    // Two equal entries on purpose: each has a rule and a handle of its own, 2 and 3, so both must
    // be deleted one by one.
    const std::string file = "10.88.0.2\t255.255.255.255\tbot1\r\n"
                             "10.88.0.2\t255.255.255.255\tbot1\r\n";
    writeBytes(dir / "ipfilter.txt", file);
    make();
    denyList->startUp(kLocal);
    nft->batches.clear();
    denyList->shutDown(kLocal);
    // The rules go before the table, since deleting the table takes its rules along and later
    // deletes by handle would find nothing.
    EXPECT_EQ(nft->batches,
              (std::vector<std::string>{"delete rule ip avmoni input_10_88_0_1 handle 2",
                                        "delete rule ip avmoni input_10_88_0_1 handle 3",
                                        "delete table ip avmoni"}));
    EXPECT_TRUE(denyList->list().entries().empty());
    EXPECT_EQ(readBytes(dir / "ipfilter.txt"), file);
}

TEST_F(AvmoniDenyListTest, EmptySlotOfTheLocalListFailsEveryEntry) {
    writeBytes(dir / "ipfilter.txt", "10.88.0.2\r\n10.88.0.3\r\n");
    make();
    // A local address of 0 stands for none. Each entry fails and is logged, and no rule is sent,
    // so the clearing of the table is the sole batch left.
    denyList->startUp(0);
    EXPECT_EQ(cannotAddLines(), 2u);
    EXPECT_EQ(work(), (std::vector<std::string>{"add table ip avmoni\ndelete table ip avmoni"}));
}

} // namespace
} // namespace av

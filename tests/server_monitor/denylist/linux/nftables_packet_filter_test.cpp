/*
 * Compares the commands NftablesPacketFilter sends, and the results it returns, with exact
 * expected values, using a recorder in place of nft. The first filter on a local address sends a
 * batch that makes the table and two chains, and each rule then goes in a batch of its own. The
 * recorder's echo gives every added rule a handle, counted up from 2, and a later removal must
 * name that handle, so the expected numbers follow from the order of the calls. The rule wording
 * is also checked without any filter object, through inputRuleText and outputRuleText.
 */
#include "server_monitor/denylist/linux/nftables_packet_filter.h"

#include "capture/core/raw_address.h"
#include "common/clock.h"
#include "common/error_log.h"
#include "server_monitor/denylist/core/deny_list.h"
#include "tests/common/temp_folder.h"
#include "tests/server_monitor/denylist/linux/recording_nftables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace av {
namespace {

using test::RecordingNftables;

// Sent before the first rule on 10.88.0.1. Both chains are made whichever direction is asked for,
// and their accept policy lets through whatever no drop rule matches. The comparison is exact, so
// order, spacing and the missing final newline all count.
const std::string kMakeInterface =
    "add table ip avmoni\n"
    "add chain ip avmoni input_10_88_0_1 { type filter hook input priority filter; policy "
    "accept; }\n"
    "add chain ip avmoni output_10_88_0_1 { type filter hook output priority filter; policy "
    "accept; }";

struct NftablesPacketFilterTest : ::testing::Test {
    RecordingNftables nft;
    // Declared after nft, so it is destroyed first: its destructor can still send a delete command
    // to the recorder.
    NftablesPacketFilter filter{nft};

    // A deny-list filter: direction and source as given, any destination, port and protocol.
    int add(int direction, std::string_view source, std::string_view mask) {
        return filter.addFilter("10.88.0.1", direction, source, mask, "0.0.0.0", "0.0.0.0", 0, 0,
                                0);
    }
    // Repeats the values given to add(), since a removal finds its rule by those values; the
    // caller never sees a handle.
    int remove(int direction, std::string_view source, std::string_view mask) {
        return filter.removeFilter("10.88.0.1", direction, source, mask, "0.0.0.0", "0.0.0.0", 0, 0,
                                   0);
    }
};

TEST_F(NftablesPacketFilterTest, DenyEntryBecomesOneInputRuleInAvmonisOwnTable) {
    EXPECT_EQ(add(kFilterInput, "10.88.0.2", "255.255.255.255"), kFilterOk);
    // The whole list is compared, so an extra command to nft would fail the test too.
    EXPECT_EQ(
        nft.batches,
        (std::vector<std::string>{
            kMakeInterface,
            "add rule ip avmoni input_10_88_0_1 ip daddr 10.88.0.1 ip saddr 10.88.0.2 drop"}));
}

struct DirectionCase {
    int direction;
    int result;
    std::vector<std::string> rules; // the batches after the interface's
};

TEST_F(NftablesPacketFilterTest, DirectionChoosesTheChains) {
    const DirectionCase cases[] = {
        {kFilterInput,
         kFilterOk,
         {"add rule ip avmoni input_10_88_0_1 ip daddr 10.88.0.1 ip saddr 10.0.0.0/8 drop"}},
        {kFilterOutput,
         kFilterOk,
         {"add rule ip avmoni output_10_88_0_1 ip saddr 10.88.0.1 ip daddr 10.0.0.0/8 drop"}},
        {kFilterBothDirections,
         kFilterOk,
         {"add rule ip avmoni input_10_88_0_1 ip daddr 10.88.0.1 ip saddr 10.0.0.0/8 drop",
          "add rule ip avmoni output_10_88_0_1 ip saddr 10.88.0.1 ip daddr 10.0.0.0/8 drop"}},
        {3, kFilterBadDirection, {}},
        {-1, kFilterBadDirection, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.direction);
        // A new recorder and filter for each row; with shared ones the interface batch would
        // appear only in the first row, and earlier rules would be mixed into the later lists.
        RecordingNftables fresh;
        NftablesPacketFilter f(fresh);
        EXPECT_EQ(f.addFilter("10.88.0.1", c.direction, "10.1.2.3", "255.0.0.0", "0.0.0.0",
                              "0.0.0.0", 0, 0, 0),
                  c.result);
        std::vector<std::string> expected;
        // A bad direction is turned down before the interface is made, so not even the table batch
        // is expected.
        if (!c.rules.empty())
            expected.push_back(kMakeInterface);
        expected.insert(expected.end(), c.rules.begin(), c.rules.end());
        EXPECT_EQ(fresh.batches, expected);
        // A bad direction removes nothing either.
        if (c.result == kFilterBadDirection) {
            EXPECT_EQ(f.removeFilter("10.88.0.1", c.direction, "10.1.2.3", "255.0.0.0", "0.0.0.0",
                                     "0.0.0.0", 0, 0, 0),
                      kFilterBadDirection);
        }
    }
}

// One rule with the text expected for each chain; a rule that cannot be expressed has nullptr for
// both.
struct RuleCase {
    const char* what;
    FilterRule rule;
    const char* input; // nullptr: cannot be expressed
    const char* output;
};

FilterRule ruleOf(std::uint32_t source, std::uint32_t sourceMask, std::uint32_t destination = 0,
                  std::uint32_t destinationMask = 0, std::uint16_t sourcePort = 0,
                  std::uint16_t destinationPort = 0, std::uint8_t protocol = 0) {
    FilterRule r;
    r.localAddress = rawAddress(192, 168, 0, 2);
    r.sourceAddress = source;
    r.sourceMask = sourceMask;
    r.destinationAddress = destination;
    r.destinationMask = destinationMask;
    r.sourcePort = sourcePort;
    r.destinationPort = destinationPort;
    r.protocol = protocol;
    return r;
}

TEST(NftablesRuleText, IsWrittenFromTheNumbers) {
    const std::uint32_t host = rawAddress(255, 255, 255, 255);
    const RuleCase cases[] = {
        {"host", ruleOf(rawAddress(10, 0, 0, 7), host),
         "ip daddr 192.168.0.2 ip saddr 10.0.0.7 drop",
         "ip saddr 192.168.0.2 ip daddr 10.0.0.7 drop"},
        {"network", ruleOf(rawAddress(172, 16, 0, 0), rawAddress(255, 240, 0, 0)),
         "ip daddr 192.168.0.2 ip saddr 172.16.0.0/12 drop",
         "ip saddr 192.168.0.2 ip daddr 172.16.0.0/12 drop"},
        {"every source", ruleOf(0, 0), "ip daddr 192.168.0.2 drop", "ip saddr 192.168.0.2 drop"},
        {"mask with gaps", ruleOf(rawAddress(10, 0, 1, 0), rawAddress(255, 0, 255, 0)),
         "ip daddr 192.168.0.2 ip saddr & 255.0.255.0 == 10.0.1.0 drop",
         "ip saddr 192.168.0.2 ip daddr & 255.0.255.0 == 10.0.1.0 drop"},
        {"address bits outside the mask are dropped",
         ruleOf(rawAddress(10, 1, 2, 3), rawAddress(255, 255, 0, 0)),
         "ip daddr 192.168.0.2 ip saddr 10.1.0.0/16 drop",
         "ip saddr 192.168.0.2 ip daddr 10.1.0.0/16 drop"},
        {"destination",
         ruleOf(rawAddress(10, 0, 0, 7), host, rawAddress(192, 168, 0, 0),
                rawAddress(255, 255, 255, 0)),
         "ip daddr 192.168.0.2 ip saddr 10.0.0.7 ip daddr 192.168.0.0/24 drop",
         "ip saddr 192.168.0.2 ip daddr 10.0.0.7 ip saddr 192.168.0.0/24 drop"},
        {"protocol", ruleOf(rawAddress(10, 0, 0, 7), host, 0, 0, 0, 0, 1),
         "ip daddr 192.168.0.2 ip saddr 10.0.0.7 meta l4proto 1 drop",
         "ip saddr 192.168.0.2 ip daddr 10.0.0.7 meta l4proto 1 drop"},
        {"tcp ports", ruleOf(rawAddress(10, 0, 0, 7), host, 0, 0, 4000, 7915, 6),
         "ip daddr 192.168.0.2 ip saddr 10.0.0.7 meta l4proto 6 th sport 4000 th dport 7915 drop",
         "ip saddr 192.168.0.2 ip daddr 10.0.0.7 meta l4proto 6 th sport 7915 th dport 4000 "
         "drop"},
        {"port with any protocol", ruleOf(rawAddress(10, 0, 0, 7), host, 0, 0, 0, 7915, 0),
         "ip daddr 192.168.0.2 ip saddr 10.0.0.7 meta l4proto { 6, 17 } th dport 7915 drop",
         "ip saddr 192.168.0.2 ip daddr 10.0.0.7 meta l4proto { 6, 17 } th sport 7915 drop"},
        {"port with a protocol that has none", ruleOf(rawAddress(10, 0, 0, 7), host, 0, 0, 0, 7, 1),
         nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto input = NftablesPacketFilter::inputRuleText(c.rule);
        const auto output = NftablesPacketFilter::outputRuleText(c.rule);
        // Neither direction may yield a text here, and the loop moves on before the empty results
        // would be dereferenced.
        if (!c.input) {
            EXPECT_FALSE(input);
            EXPECT_FALSE(output);
            continue;
        }
        // Fatal on purpose, because the lines below dereference both results.
        ASSERT_TRUE(input && output);
        EXPECT_EQ(*input, c.input);
        EXPECT_EQ(*output, c.output);
    }
}

TEST_F(NftablesPacketFilterTest, DottedTextQuirksReachTheRuleAsNumbers) {
    // A part above 255 gives 0.0.0.0, three parts give 255.255.255.255, and text that is not
    // an address never reaches nft.
    EXPECT_EQ(add(kFilterInput, "10.0.0.300", "255.255.255.255"), kFilterOk);
    EXPECT_EQ(add(kFilterInput, "10.0.1", "255.255.255.0"), kFilterOk);
    EXPECT_EQ(add(kFilterInput, "1.2.3.4; flush ruleset", "255.255.255.255"), kFilterOk);
    // One batch for the interface and three for the rules; fatal, since the checks below index up
    // to 3.
    ASSERT_EQ(nft.batches.size(), 4u);
    EXPECT_EQ(nft.batches[1],
              "add rule ip avmoni input_10_88_0_1 ip daddr 10.88.0.1 ip saddr 0.0.0.0 drop");
    EXPECT_EQ(nft.batches[2], "add rule ip avmoni input_10_88_0_1 ip daddr 10.88.0.1 ip saddr "
                              "255.255.255.0/24 drop");
    EXPECT_EQ(nft.batches[3],
              "add rule ip avmoni input_10_88_0_1 ip daddr 10.88.0.1 ip saddr 1.2.3.4 drop");
}

TEST_F(NftablesPacketFilterTest, RemovesExactlyTheRuleItAddedAndTheTwinStays) {
    // The twins get handles 2 and 4 with another source between them, so a removal that took the
    // wrong rule would show in its handle.
    ASSERT_EQ(add(kFilterInput, "10.88.0.2", "255.255.255.255"), kFilterOk); // handle 2
    ASSERT_EQ(add(kFilterInput, "10.88.0.3", "255.255.255.255"), kFilterOk); // handle 3
    ASSERT_EQ(add(kFilterInput, "10.88.0.2", "255.255.255.255"), kFilterOk); // handle 4
    nft.batches.clear();

    // Of two identical filters the one added first goes first.
    EXPECT_EQ(remove(kFilterInput, "10.88.0.2", "255.255.255.255"), kFilterOk);
    EXPECT_EQ(nft.batches,
              (std::vector<std::string>{"delete rule ip avmoni input_10_88_0_1 handle 2"}));
    EXPECT_EQ(remove(kFilterInput, "10.88.0.2", "255.255.255.255"), kFilterOk);
    EXPECT_EQ(nft.batches.back(), "delete rule ip avmoni input_10_88_0_1 handle 4");

    // None is left: nothing is asked of nft.
    nft.batches.clear();
    EXPECT_EQ(remove(kFilterInput, "10.88.0.2", "255.255.255.255"), kFilterFailed);
    // The same source in the other direction is another filter.
    EXPECT_EQ(remove(kFilterOutput, "10.88.0.3", "255.255.255.255"), kFilterFailed);
    EXPECT_TRUE(nft.batches.empty());
    // The failed removals before this did not disturb the record of handle 3.
    EXPECT_EQ(remove(kFilterInput, "10.88.0.3", "255.255.255.255"), kFilterOk);
}

TEST_F(NftablesPacketFilterTest, BothDirectionsAreRemovedTogether) {
    ASSERT_EQ(add(kFilterBothDirections, "10.88.0.2", "255.255.255.255"), kFilterOk);
    nft.batches.clear();
    EXPECT_EQ(remove(kFilterBothDirections, "10.88.0.2", "255.255.255.255"), kFilterOk);
    // One call sends two deletes, input before output, the order in which the rules were added and
    // so numbered 2 and 3.
    EXPECT_EQ(nft.batches,
              (std::vector<std::string>{"delete rule ip avmoni input_10_88_0_1 handle 2",
                                        "delete rule ip avmoni output_10_88_0_1 handle 3"}));
}

TEST_F(NftablesPacketFilterTest, BothDirectionsOrNothing) {
    // Matches only the output rule: the interface batch has "{" after that chain name, and the
    // input rule names the other chain. The interface and the input rule therefore succeed before
    // the refusal.
    nft.refuse = {"output_10_88_0_1 ip saddr"};
    EXPECT_EQ(add(kFilterBothDirections, "10.88.0.2", "255.255.255.255"), kFilterFailed);
    // The input rule already in place is taken back when its output half fails, so no half filter
    // remains.
    EXPECT_EQ(nft.batches.back(), "delete rule ip avmoni input_10_88_0_1 handle 2");
    nft.batches.clear();
    // The undone filter left no record, so the removal fails without a command to nft.
    EXPECT_EQ(remove(kFilterBothDirections, "10.88.0.2", "255.255.255.255"), kFilterFailed);
    EXPECT_TRUE(nft.batches.empty());
}

TEST_F(NftablesPacketFilterTest, RemovingWhereNothingWasAddedFails) {
    // Nor does a removal make the interface; with no filter on record it fails before nft is
    // asked.
    EXPECT_EQ(remove(kFilterInput, "10.88.0.2", "255.255.255.255"), kFilterFailed);
    EXPECT_TRUE(nft.batches.empty());
}

TEST_F(NftablesPacketFilterTest, OneInterfacePerLocalAddress) {
    ASSERT_EQ(add(kFilterInput, "10.88.0.2", "255.255.255.255"), kFilterOk);
    ASSERT_EQ(add(kFilterInput, "10.88.0.3", "255.255.255.255"), kFilterOk);
    // The same source on a second local address is a filter of its own and gets its own pair of
    // chains.
    ASSERT_EQ(filter.addFilter("10.88.1.1", kFilterInput, "10.88.0.2", "255.255.255.255", "0.0.0.0",
                               "0.0.0.0", 0, 0, 0),
              kFilterOk);
    std::vector<std::string> made;
    for (const auto& b : nft.batches) {
        // Only interface batches start with "add table". The first "input_" in one begins the
        // chain name, and "input_10_88_0_1" is 15 characters long: 6 for the prefix and 9 for the
        // address.
        if (b.starts_with("add table"))
            made.push_back(b.substr(b.find("input_"), 15));
    }
    EXPECT_EQ(made, (std::vector<std::string>{"input_10_88_0_1", "input_10_88_1_1"}));
    // A filter is removed only from the local address it was added on.
    EXPECT_EQ(filter.removeFilter("10.88.1.1", kFilterInput, "10.88.0.3", "255.255.255.255",
                                  "0.0.0.0", "0.0.0.0", 0, 0, 0),
              kFilterFailed);
}

TEST_F(NftablesPacketFilterTest, AnInterfaceThatCouldNotBeMadeRefusesEveryFilter) {
    // The table and chain commands travel in one batch, so refusing "add chain" fails the whole
    // interface.
    nft.refuse = {"add chain"};
    EXPECT_EQ(add(kFilterInput, "10.88.0.2", "255.255.255.255"), kFilterFailed);
    nft.refuse.clear();
    // Nft would accept now, but the failure is remembered for this local address and the interface
    // is not tried again, which is why the count below stays at 1.
    EXPECT_EQ(add(kFilterInput, "10.88.0.3", "255.255.255.255"), kFilterFailed);
    EXPECT_EQ(nft.batches.size(), 1u);
    EXPECT_EQ(remove(kFilterInput, "10.88.0.2", "255.255.255.255"), kFilterFailed);
    // Another local address tries on its own.
    EXPECT_EQ(filter.addFilter("10.88.1.1", kFilterInput, "10.88.0.2", "255.255.255.255", "0.0.0.0",
                               "0.0.0.0", 0, 0, 0),
              kFilterOk);
}

TEST_F(NftablesPacketFilterTest, NoFilterOnTheEmptyLocalAddress) {
    EXPECT_EQ(filter.addFilter("0.0.0.0", kFilterInput, "10.88.0.2", "255.255.255.255", "0.0.0.0",
                               "0.0.0.0", 0, 0, 0),
              kFilterFailed);
    EXPECT_TRUE(nft.batches.empty());
}

TEST(NftablesPacketFilterTable, StaleTableGoesAtStartAndOwnTableAtEnd) {
    // Lives outside the block below, so the batch sent by the filter's destructor can still be
    // read afterwards.
    RecordingNftables nft;
    {
        NftablesPacketFilter filter(nft);
        EXPECT_TRUE(filter.removeStaleTable());
        // Deleting a table that does not exist is an error to nft, while adding one that exists is
        // not. Adding first lets the same batch succeed with or without a stale table.
        EXPECT_EQ(nft.batches,
                  (std::vector<std::string>{"add table ip avmoni\ndelete table ip avmoni"}));
        ASSERT_EQ(filter.addFilter("10.88.0.1", kFilterInput, "10.88.0.2", "255.255.255.255",
                                   "0.0.0.0", "0.0.0.0", 0, 0, 0),
                  kFilterOk);
        filter.deleteTable();
        EXPECT_EQ(nft.batches.back(), "delete table ip avmoni");
        // Everything went with the table: nothing left to remove, and a new filter makes a new
        // interface.
        EXPECT_EQ(filter.removeFilter("10.88.0.1", kFilterInput, "10.88.0.2", "255.255.255.255",
                                      "0.0.0.0", "0.0.0.0", 0, 0, 0),
                  kFilterFailed);
        nft.batches.clear();
        ASSERT_EQ(filter.addFilter("10.88.0.1", kFilterInput, "10.88.0.2", "255.255.255.255",
                                   "0.0.0.0", "0.0.0.0", 0, 0, 0),
                  kFilterOk);
        // deleteTable() also forgets that the interface was made; otherwise this rule would be
        // sent to a chain that is gone.
        EXPECT_EQ(nft.batches.front(), kMakeInterface);
        // Emptied so that what follows the block holds only the destructor's command.
        nft.batches.clear();
    }
    // Going away deletes the table it made.
    EXPECT_EQ(nft.batches, (std::vector<std::string>{"delete table ip avmoni"}));

    // A filter that never made its table leaves the firewall alone at the end.
    nft.batches.clear();
    { NftablesPacketFilter untouched(nft); }
    EXPECT_TRUE(nft.batches.empty());
}

TEST(NftablesPacketFilterTable, WithoutTheRightEveryEntryIsReportedOnce) {
    test::TempFolder dir;
    ManualClock clock{1203465600};
    ErrorLog errors{dir / "MoniErrLog.txt", clock};
    RecordingNftables nft;
    // Every command that makes a table, chain or rule contains this text, so the interface itself
    // fails.
    nft.refuse = {"add"}; // what nft answers to anyone without CAP_NET_ADMIN
    NftablesPacketFilter filter(nft);
    DenyList list(dir / "ipfilter.txt", filter, errors);
    // Written after the list is constructed, since the file is read by load(). The first and third
    // lines are the same, and both are kept as entries and reported.
    test::writeBytes(dir / "ipfilter.txt", "10.88.0.2\t255.255.255.255\ta\r\n"
                                           "10.0.0.0\t255.0.0.0\tb\r\n"
                                           "10.88.0.2\t255.255.255.255\ta\r\n");
    ASSERT_TRUE(list.load());
    list.putInForce("10.88.0.1");
    EXPECT_FALSE(list.addHost("10.88.0.1", "10.88.0.9", "c"));

    const std::string log = test::readBytes(dir / "MoniErrLog.txt");
    std::size_t lines = 0;
    // Counts the message together with its CRLF, starting each search one character past the last
    // hit.
    for (std::size_t at = log.find(" Cannnot add filter\r\n"); at != std::string::npos;
         at = log.find(" Cannnot add filter\r\n", at + 1))
        ++lines;
    // Three entries and one refused ban. Only the first of them reaches nft, as the failed
    // interface is remembered, yet each is still reported.
    EXPECT_EQ(lines, 4u);
    // The entries stay in the list; the refused ban is not added.
    EXPECT_EQ(list.entries().size(), 3u);
}

} // namespace
} // namespace av

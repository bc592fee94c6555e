/*
 * Checks the deny list on a packet filter that just records, so no filter of the system is
 * touched. An entry goes from file text into the list as text, and PacketFilter turns it into a
 * numeric rule when it is put in force and hands that to the protected overrides, where the tests
 * pick it up. A refused rule comes back as a line in the error log. Loading, putting in force and
 * saving are separate steps, so file, list and filter can each be checked on their own. The last
 * test drives the filter's public calls without a list.
 */
#include "server_monitor/denylist/core/deny_list.h"

#include "capture/core/raw_address.h"
#include "common/clock.h"
#include "tests/common/temp_folder.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <set>
#include <string>
#include <vector>

namespace av {
namespace {

using test::readBytes;
using test::TempFolder;
using test::writeBytes;

// Records the rules it is given; rules whose source address is in `refuse` fail.
class RecordingFilter final : public PacketFilter {
public:
    // Holds the accepted rules in the order they came; a refused rule leaves no trace here.
    std::vector<FilterRule> added;
    std::vector<FilterRule> removed;
    std::set<std::uint32_t> refuse;

protected:
    // Called by the public addFilter() once the direction and addresses are converted. Returning
    // false plays a system that turns the rule down, which the caller sees as kFilterFailed.
    bool addRule(const FilterRule& rule) override {
        if (refuse.count(rule.sourceAddress))
            return false;
        added.push_back(rule);
        return true;
    }
    // Takes any rule, whether or not it was added before. That lets a test remove an entry of a
    // list that was loaded but not put in force.
    bool removeRule(const FilterRule& rule) override {
        removed.push_back(rule);
        return true;
    }
};

// Destination, ports and protocol keep their defaults, so comparing with such a rule also checks
// that the deny list does not narrow a filter by any of them.
FilterRule inputRule(std::uint32_t local, std::uint32_t source, std::uint32_t mask) {
    FilterRule r;
    r.direction = FilterDirection::Input;
    r.localAddress = local;
    r.sourceAddress = source;
    r.sourceMask = mask;
    return r;
}

// Error-log lines without their time stamps.
std::vector<std::string> errorMessages(const std::filesystem::path& file) {
    std::vector<std::string> messages;
    const std::string bytes = readBytes(file);
    std::size_t from = 0;
    while (from < bytes.size()) {
        const auto end = bytes.find("\r\n", from);
        const std::string line = bytes.substr(from, end - from);
        // The time stamp holds one blank and is followed by another, so the message starts after
        // the second blank of the line.
        messages.push_back(line.substr(line.find(' ', line.find(' ') + 1) + 1));
        // Each line is taken to end in CRLF, and both bytes are stepped over.
        from = end + 2;
    }
    return messages;
}

// The order of the members matters: the log needs the folder and the clock, and the list needs the
// filter and the log, so each is declared after what it uses.
struct DenyListTest : ::testing::Test {
    TempFolder dir;
    ManualClock clock{1203465600};
    ErrorLog errors{dir / "MoniErrLog.txt", clock};
    RecordingFilter filter;
    DenyList list{dir / "ipfilter.txt", filter, errors};
    const std::uint32_t local = rawAddress(192, 168, 0, 2);
};

TEST_F(DenyListTest, PutsEveryEntryInForceAsAnInputFilter) {
    writeBytes(dir / "ipfilter.txt", "10.0.0.0\t255.0.0.0\tlan\r\n"
                                     "192.168.1.20\n"
                                     "172.16.5.9 255.255.0.0 office net\n"
                                     "10.0.0.300\t255.255.255.255\tbad part\n"
                                     "10.0.1\t255.255.255.0\tthree parts\n");
    // All five lines are loaded, the two malformed addresses among them, because conversion waits
    // until the list is put in force.
    ASSERT_TRUE(list.load());
    ASSERT_EQ(list.entries().size(), 5u);
    EXPECT_EQ(list.entries()[2].comment, "office net");

    list.putInForce("192.168.0.2");
    const std::vector<FilterRule> want = {
        inputRule(local, rawAddress(10, 0, 0, 0), rawAddress(255, 0, 0, 0)),
        inputRule(local, rawAddress(192, 168, 1, 20), rawAddress(255, 255, 255, 255)),
        // The source is the address ANDed with its mask.
        inputRule(local, rawAddress(172, 16, 0, 0), rawAddress(255, 255, 0, 0)),
        inputRule(local, rawAddress(0, 0, 0, 0), rawAddress(255, 255, 255, 255)),
        inputRule(local, rawAddress(255, 255, 255, 0), rawAddress(255, 255, 255, 0)),
    };
    EXPECT_EQ(filter.added, want);
    // The log file comes into being with its first message, so its absence shows that nothing was
    // logged, not even for the malformed addresses.
    EXPECT_FALSE(std::filesystem::exists(errors.file()));
}

TEST_F(DenyListTest, AFailedFilterIsLoggedAndTheEntryKept) {
    writeBytes(dir / "ipfilter.txt", "1.1.1.1\n2.2.2.2\n3.3.3.3\n");
    ASSERT_TRUE(list.load());
    // The first and the last entry are refused and the middle one is not, so the list has to go on
    // after a failure. Each refusal logs a line of its own.
    filter.refuse = {rawAddress(1, 1, 1, 1), rawAddress(3, 3, 3, 3)};
    list.putInForce("192.168.0.2");
    ASSERT_EQ(filter.added.size(), 1u);
    EXPECT_EQ(list.entries().size(), 3u);
    EXPECT_EQ(errorMessages(errors.file()),
              (std::vector<std::string>{"Cannnot add filter", "Cannnot add filter"}));
}

TEST_F(DenyListTest, BanningAddsAHostFilterThenTheEntry) {
    // A ban gives no mask, so the rule and the entry both get 255.255.255.255.
    ASSERT_TRUE(list.addHost("192.168.0.2", "203.0.113.7", "pilot"));
    ASSERT_TRUE(list.addHost("192.168.0.2", "203.0.113.7", "pilot")); // twice: two filters
    ASSERT_EQ(filter.added.size(), 2u);
    EXPECT_EQ(filter.added[0],
              inputRule(local, rawAddress(203, 0, 113, 7), rawAddress(255, 255, 255, 255)));
    // Equal entries are not merged: both bans are written, matching the two filters.
    ASSERT_TRUE(list.save());
    EXPECT_EQ(readBytes(dir / "ipfilter.txt"), "203.0.113.7\t255.255.255.255\tpilot\r\n"
                                               "203.0.113.7\t255.255.255.255\tpilot\r\n");

    filter.refuse = {rawAddress(198, 51, 100, 1)};
    // The filter is tried first. When it is refused the entry is not added, so the list does not
    // claim a ban that is not in force.
    EXPECT_FALSE(list.addHost("192.168.0.2", "198.51.100.1", "other"));
    EXPECT_EQ(list.entries().size(), 2u);
    EXPECT_EQ(errorMessages(errors.file()), std::vector<std::string>{"Cannnot add filter"});
}

TEST_F(DenyListTest, RemovingAnEntryLiftsTheNewestOfThatAddressAndMask) {
    writeBytes(dir / "ipfilter.txt", "10.0.0.0\t255.0.0.0\tlan\r\n"
                                     "203.0.113.7\t255.255.255.255\tfirst\r\n"
                                     "203.0.113.7\t255.255.255.255\tsecond\r\n");
    ASSERT_TRUE(list.load());
    // Two entries match. The later one, "second", goes and "first" stays, and one filter is
    // lifted, not both.
    EXPECT_TRUE(list.removeEntry("192.168.0.2", "203.0.113.7", "255.255.255.255"));
    ASSERT_EQ(filter.removed.size(), 1u);
    // The mask is all ones, which is the same number in either byte order.
    EXPECT_EQ(filter.removed[0], inputRule(local, rawAddress(203, 0, 113, 7), 0xFFFFFFFFu));
    ASSERT_EQ(list.entries().size(), 2u);
    EXPECT_EQ(list.entries()[1].comment, "first");
    // The mask must match too; an address that is not listed changes nothing.
    EXPECT_FALSE(list.removeEntry("192.168.0.2", "10.0.0.0", "255.255.0.0"));
    EXPECT_FALSE(list.removeEntry("192.168.0.2", "198.51.100.1", "255.255.255.255"));
    EXPECT_EQ(list.entries().size(), 2u);
    EXPECT_EQ(filter.removed.size(), 1u);
    ASSERT_TRUE(list.save());
    EXPECT_EQ(readBytes(dir / "ipfilter.txt"), "10.0.0.0\t255.0.0.0\tlan\r\n"
                                               "203.0.113.7\t255.255.255.255\tfirst\r\n");
}

TEST_F(DenyListTest, WithdrawRemovesEveryFilterAndEmptiesTheList) {
    writeBytes(dir / "ipfilter.txt", "10.0.0.0\t255.0.0.0\tlan\r\n192.168.1.20\r\n");
    ASSERT_TRUE(list.load());
    list.putInForce("192.168.0.2");
    // A rule carries the local address, so withdrawing has to name the same one that was used to
    // put the list in force.
    list.withdraw("192.168.0.2");
    // The same rules are removed in the same order as they were added.
    EXPECT_EQ(filter.removed, filter.added);
    EXPECT_TRUE(list.entries().empty());
    // The file is left alone: it keeps the list between runs.
    EXPECT_EQ(readBytes(dir / "ipfilter.txt"), "10.0.0.0\t255.0.0.0\tlan\r\n192.168.1.20\r\n");
}

TEST_F(DenyListTest, CommentsWithBlanksSurviveSaveAndLoad) {
    list.replace({{"10.0.0.0", "255.0.0.0", "two words"}, {"1.2.3.4", "255.255.255.255", ""}});
    ASSERT_TRUE(list.save());
    // This is a copy and not a reference, so the load that follows cannot change what it is
    // compared with.
    const auto saved = list.entries();
    ASSERT_TRUE(list.load());
    EXPECT_EQ(list.entries(), saved);
}

TEST_F(DenyListTest, MissingFileGivesAnEmptyListAndTheNextSaveCreatesIt) {
    // The list is filled first, so its being empty afterwards shows that the failed load cleared
    // it and did not leave the old entries standing.
    list.replace({{"1.2.3.4", "255.255.255.255", "x"}});
    EXPECT_FALSE(list.load());
    EXPECT_TRUE(list.entries().empty());
    // The failed load does not block the list: it takes bans and can be saved as usual.
    ASSERT_TRUE(list.addHost("192.168.0.2", "5.6.7.8", "y"));
    ASSERT_TRUE(list.save());
    EXPECT_EQ(readBytes(dir / "ipfilter.txt"), "5.6.7.8\t255.255.255.255\ty\r\n");
}

TEST(PacketFilter, RejectsUnknownDirectionsAndMapsTheOthers) {
    RecordingFilter filter;
    // An unknown direction is turned away before the overrides are reached, for adding and
    // removing alike, so neither record gets a rule.
    EXPECT_EQ(
        filter.addFilter("1.1.1.1", 3, "2.2.2.2", "255.255.255.255", "0.0.0.0", "0.0.0.0", 0, 0, 0),
        kFilterBadDirection);
    EXPECT_EQ(filter.removeFilter("1.1.1.1", -1, "2.2.2.2", "255.255.255.255", "0.0.0.0", "0.0.0.0",
                                  0, 0, 0),
              kFilterBadDirection);
    EXPECT_TRUE(filter.added.empty());
    EXPECT_TRUE(filter.removed.empty());

    EXPECT_EQ(filter.addFilter("1.1.1.1", kFilterBothDirections, "2.2.2.2", "255.255.255.0",
                               "3.3.3.3", "255.255.0.0", 80, 7915, 6),
              kFilterOk);
    EXPECT_EQ(filter.addFilter("1.1.1.1", kFilterOutput, "2.2.2.2", "255.255.255.255", "0.0.0.0",
                               "0.0.0.0", 0, 0, 0),
              kFilterOk);
    ASSERT_EQ(filter.added.size(), 2u);
    FilterRule both;
    both.direction = FilterDirection::Both;
    both.localAddress = rawAddress(1, 1, 1, 1);
    both.sourceAddress = rawAddress(2, 2, 2, 0);
    both.sourceMask = rawAddress(255, 255, 255, 0);
    both.destinationAddress = rawAddress(3, 3, 0, 0);
    both.destinationMask = rawAddress(255, 255, 0, 0);
    both.sourcePort = 80;
    both.destinationPort = 7915;
    both.protocol = 6;
    EXPECT_EQ(filter.added[0], both);
    EXPECT_EQ(filter.added[1].direction, FilterDirection::Output);

    filter.refuse = {rawAddress(9, 9, 9, 9)};
    // The direction is valid here and the override says no, which must give a result other than
    // that for a bad direction.
    EXPECT_EQ(filter.addFilter("1.1.1.1", kFilterInput, "9.9.9.9", "255.255.255.255", "0.0.0.0",
                               "0.0.0.0", 0, 0, 0),
              kFilterFailed);
}

} // namespace
} // namespace av

#include "server_monitor/app/avmoni_options.h"

#include "capture/core/raw_address.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <string_view>
#include <vector>

namespace av {
namespace {

using Action = AvmoniCommand::Action;

AvmoniCommand parse(std::initializer_list<std::string_view> args) {
    const std::vector<std::string_view> v(args);
    return parseAvmoniCommandLine(v);
}

TEST(AvmoniOptionsTest, VersionTextNamesTheProgramAndItsVersion) {
    EXPECT_EQ(kAvmoniVersionText, "Avmoni 1.6.8");
}

TEST(AvmoniOptionsTest, ReadsEveryOptionInBothForms) {
    const AvmoniCommand c = parse({"--headless", "--replay", "game.pcap", "--local-address",
                                   "10.88.0.1", "--local-address=192.168.0.2", "--exit-after=30"});
    ASSERT_EQ(c.action, Action::Run) << c.error;
    EXPECT_TRUE(c.options.headless);
    EXPECT_EQ(c.options.replayFile, "game.pcap");
    ASSERT_TRUE(c.options.localAddresses.has_value());
    EXPECT_EQ(*c.options.localAddresses,
              (LocalAddressList{rawAddress(10, 88, 0, 1), rawAddress(192, 168, 0, 2), 0, 0}));
    EXPECT_EQ(c.options.exitAfterSeconds, 30);
}

TEST(AvmoniOptionsTest, ReadsTheStatusServersOptionsInBothFormsBesideTheOthers) {
    const AvmoniCommand c = parse({"--status", "0.0.0.0:9100", "--headless",
                                   "--status-token-file=/etc/avmoni/token", "--exit-after", "5"});
    ASSERT_EQ(c.action, Action::Run) << c.error;
    EXPECT_TRUE(c.options.headless);
    EXPECT_EQ(c.options.statusListen, "0.0.0.0:9100");
    EXPECT_EQ(c.options.statusTokenFile, "/etc/avmoni/token");
    EXPECT_EQ(c.options.exitAfterSeconds, 5);
    // The address itself is checked when the server starts, where [Status] is checked too.
    EXPECT_EQ(parse({"--status=9100"}).options.statusListen, "9100");
    EXPECT_FALSE(parse({"--headless"}).options.statusListen);
}

TEST(AvmoniOptionsTest, NothingGivenRunsTheWindowWithTheHostsOwnAddresses) {
    const AvmoniCommand c = parse({});
    EXPECT_EQ(c.action, Action::Run);
    EXPECT_FALSE(c.options.headless);
    EXPECT_FALSE(c.options.replayFile);
    EXPECT_FALSE(c.options.localAddresses);
    EXPECT_FALSE(c.options.exitAfterSeconds);
}

TEST(AvmoniOptionsTest, HelpAndVersionWinOverWhatFollows) {
    EXPECT_EQ(parse({"--help"}).action, Action::Help);
    EXPECT_EQ(parse({"--headless", "--version", "--bogus"}).action, Action::Version);
    EXPECT_EQ(parse({"--bogus", "--help"}).action, Action::Error);
}

struct BadCase {
    const char* name;
    std::vector<std::string_view> args;
};
void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.name;
}

class AvmoniBadOptionsTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(AvmoniBadOptionsTest, IsAnErrorWithAReason) {
    const AvmoniCommand c = parseAvmoniCommandLine(GetParam().args);
    EXPECT_EQ(c.action, Action::Error);
    EXPECT_FALSE(c.error.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AvmoniBadOptionsTest,
    ::testing::Values(
        BadCase{"Unknown", {"--bogus"}}, BadCase{"NotAnOption", {"file.pcap"}},
        BadCase{"FlagWithValue", {"--headless=1"}},
        BadCase{"ReplayWithoutFile", {"--headless", "--replay"}},
        BadCase{"ReplayWithEmptyFile", {"--headless", "--replay="}},
        BadCase{"ReplayWithoutHeadless", {"--replay", "game.pcap"}},
        BadCase{"AddressOutOfRange", {"--local-address", "10.88.0.256"}},
        BadCase{"AddressNotDotted", {"--local-address", "server"}},
        BadCase{"AddressZero", {"--local-address", "0.0.0.0"}},
        BadCase{"FiveAddresses",
                {"--local-address", "10.0.0.1", "--local-address", "10.0.0.2", "--local-address",
                 "10.0.0.3", "--local-address", "10.0.0.4", "--local-address", "10.0.0.5"}},
        BadCase{"ExitAfterNegative", {"--exit-after", "-1"}},
        BadCase{"ExitAfterText", {"--exit-after", "soon"}},
        BadCase{"ExitAfterMissing", {"--exit-after"}},
        BadCase{"ExitAfterFraction", {"--exit-after", "1.5"}},
        BadCase{"StatusWithoutValue", {"--status"}}, BadCase{"StatusEmpty", {"--status="}},
        BadCase{"StatusTwice", {"--status", "9100", "--status", "9101"}},
        BadCase{"TokenFileWithoutStatus", {"--status-token-file", "t"}},
        BadCase{"StatusInAReplay", {"--headless", "--replay", "game.pcap", "--status", "9100"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace av

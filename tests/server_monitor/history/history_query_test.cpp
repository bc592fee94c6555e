/*
 * Checks how a history search is read from text: named values, a URL query string and the content
 * of a search field. The cases expect either a HistoryQuery with the matching fields set or a
 * refusal that leaves no query. Addresses become ranges with both ends included, names are folded
 * to lower case, and days become seconds at local midnight. Tests that involve days pin the time
 * zone to UTC, since their expected numbers depend on it.
 */
#include "server_monitor/history/core/history_query.h"

#include "../../support/time_zone.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace av {
namespace {

using Values = std::vector<std::pair<std::string_view, std::string_view>>;

TEST(Ipv4Range, AddressesAndNetworks) {
    struct Case {
        std::string_view text;
        std::optional<Ipv4Range> range;
    };
    const Case cases[] = {
        {"10.0.0.1", Ipv4Range{0x0A000001, 0x0A000001}},
        {"10.0.0.1/32", Ipv4Range{0x0A000001, 0x0A000001}},
        {"10.1.2.3/16", Ipv4Range{0x0A010000, 0x0A01FFFF}},
        {"192.168.7.9/24", Ipv4Range{0xC0A80700, 0xC0A807FF}},
        {"1.2.3.4/0", Ipv4Range{0, 0xFFFFFFFF}},
        {"255.255.255.255", Ipv4Range{0xFFFFFFFF, 0xFFFFFFFF}},
        {"256.0.0.1", std::nullopt},
        {"10.0.0", std::nullopt},
        {"10.0.0.1.5", std::nullopt},
        {"10.0.0.1/33", std::nullopt},
        {"10.0.0.1/", std::nullopt},
        {"10..0.1", std::nullopt},
        {"10.0.0.0001", std::nullopt},
        {" 10.0.0.1", std::nullopt},
        {"10.0.0.1/8x", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseIpv4Range(c.text), c.range) << c.text;
    // The first octet sits in the top byte: 0xC0, 0xA8, 0x07, 0x09 read as 192, 168, 7, 9.
    EXPECT_EQ(dottedIpv4(0xC0A80709), "192.168.7.9");
}

TEST(HistoryQuery, LocalDays) {
    test::ScopedTimeZone tz("UTC");
    // 13929 days of 86400 seconds since 1970: a day parses to its first second.
    EXPECT_EQ(parseLocalDay("2008-02-20"), 1203465600);
    EXPECT_EQ(parseLocalDay("2024-02-29"), 1709164800);
    for (std::string_view bad : {"2023-02-29", "2026-02-30", "2026-13-01", "2026-00-10",
                                 "2026-1-01", "26-01-01", "2026/01/01", "2026-01-01x", ""})
        EXPECT_FALSE(parseLocalDay(bad)) << bad;
}

TEST(HistoryQuery, NamedValues) {
    test::ScopedTimeZone tz("UTC");
    struct Case {
        Values values;
        bool ok;
        HistoryQuery query;
    };
    HistoryQuery user;
    user.userPart = "pilot"; // folded
    HistoryQuery net;
    net.network = Ipv4Range{0x0A580000, 0x0A58FFFF};
    HistoryQuery days;
    days.loginFrom = 1203465600;
    days.loginUntil = 1203552000 + 86400; // until 2008-02-21: to the end of that day
    // An empty value counts as no filter, while a repeated name, an unknown name or a reversed
    // pair of days refuses the whole query. The last user text has 71 characters and is refused.
    const Case cases[] = {
        {{}, true, {}},
        {{{"user", "PiLoT"}}, true, user},
        {{{"user", ""}}, true, {}},
        {{{"address", "10.88.3.4/16"}}, true, net},
        {{{"since", "2008-02-20"}, {"until", "2008-02-21"}}, true, days},
        {{{"since", "2008-02-21"}, {"until", "2008-02-20"}}, false, {}},
        {{{"user", "a"}, {"user", "b"}}, false, {}},
        {{{"nick", "a"}}, false, {}},
        {{{"address", "10.88"}}, false, {}},
        {{{"since", "yesterday"}}, false, {}},
        {{{"per_minute", "1"}}, false, {}}, // the console has no per_minute
        {{{"user", std::string_view("0123456789012345678901234567890123456789"
                                    "0123456789012345678901234567890")}},
         false,
         {}},
    };
    for (const Case& c : cases) {
        const HistoryQueryParse p = parseHistoryQuery(c.values, false);
        // Fatal on a mismatch, because the comparison below dereferences the query.
        ASSERT_EQ(p.query.has_value(), c.ok) << (c.values.empty() ? "" : c.values[0].first);
        if (c.ok) {
            EXPECT_EQ(*p.query, c.query);
        } else {
            EXPECT_FALSE(p.error.empty());
        }
    }
}

TEST(HistoryQuery, UrlQueryStrings) {
    test::ScopedTimeZone tz("UTC");
    struct Case {
        std::string_view text;
        bool ok;
        std::string userPart;
        bool perMinute;
    };
    // Values are percent-decoded and then folded: %41 becomes 'A', then 'a'. Empty pieces between
    // '&' signs are skipped, but an incomplete or non-hex escape refuses the whole string.
    const Case cases[] = {
        {"", true, "", false},
        {"per_minute=1", true, "", true},
        {"per_minute=0&user=Ab", true, "ab", false},
        {"user=a%20b", true, "a b", false},
        {"user=a+b", true, "a b", false},
        {"user=%41", true, "a", false},
        {"&&user=x&", true, "x", false},
        {"user=%4", false, "", false},
        {"user=%zz", false, "", false},
        {"user=%", false, "", false},
        {"per_minute=2", false, "", false},
        {"token=abc", false, "", false},
        {"user=a&user=b", false, "", false},
    };
    for (const Case& c : cases) {
        const HistoryQueryParse p = parseHistoryQueryString(c.text);
        ASSERT_EQ(p.query.has_value(), c.ok) << c.text;
        if (!c.ok)
            continue;
        EXPECT_EQ(p.query->userPart, c.userPart) << c.text;
        EXPECT_EQ(p.perMinute, c.perMinute) << c.text;
    }
    EXPECT_FALSE(parseHistoryQueryString(std::string(2000, 'a')).query);
    std::string many;
    for (int i = 0; i < 40; ++i)
        many += "x=1&";
    EXPECT_FALSE(parseHistoryQueryString(many).query);
}

// Blanks around the text are dropped first, although parseIpv4Range itself refuses a leading
// blank. Text that is not a full address, such as 10.0.0, is taken as part of a name and not as an
// error.
TEST(HistoryQuery, SearchFieldTakesAnAddressOrAName) {
    EXPECT_EQ(historyQueryFromSearchText(" 10.0.0.0/8 ").network, (Ipv4Range{0x0A000000, 0x0AFFFFFF}));
    const HistoryQuery name = historyQueryFromSearchText("Pilot0");
    EXPECT_EQ(name.userPart, "pilot0");
    EXPECT_FALSE(name.network);
    EXPECT_EQ(historyQueryFromSearchText("10.0.0").userPart, "10.0.0");
    EXPECT_EQ(historyQueryFromSearchText("").userPart, "");
}

} // namespace
} // namespace av

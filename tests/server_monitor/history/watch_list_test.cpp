/*
 * Turns the texts of a watch list into rules and matches a user name and an address against them.
 * A text that reads as an address or network matches by address, other texts match the whole name
 * in either case.
 */
#include "server_monitor/history/core/watch_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace av {
namespace {

TEST(WatchList, NamesMatchWholeInEitherCaseAddressesByNetwork) {
    const std::vector<std::string> texts{" Pilot01 ", "10.88.0.0/16", "", "192.168.1.7",
                                         std::string(kWatchTextMax + 1, 'x')};
    // Five texts give three rules: the empty one and the one a character over kWatchTextMax are
    // dropped, and blanks around a name are trimmed.
    const std::vector<WatchRule> rules = watchRules(texts);
    ASSERT_EQ(rules.size(), 3u);
    EXPECT_EQ(rules[0].text, "Pilot01");
    struct Case {
        std::string user;
        std::uint32_t address;
        const char* matched; // nullptr: none
    };
    const Case cases[] = {
        {"pilot01", 0x0B000001, "Pilot01"},
        {"PILOT01", 0x0B000001, "Pilot01"},
        {"pilot011", 0x0B000001, nullptr}, // whole names only
        {"pilot0", 0x0B000001, nullptr},
        {"anyone", 0x0A580505, "10.88.0.0/16"},
        {"anyone", 0xC0A80107, "192.168.1.7"},
        {"anyone", 0xC0A80108, nullptr},
    };
    for (const Case& c : cases) {
        const WatchRule* rule = matchWatch(rules, c.user, c.address);
        if (!c.matched) {
            EXPECT_EQ(rule, nullptr) << c.user;
        } else {
            ASSERT_NE(rule, nullptr) << c.user;
            EXPECT_EQ(rule->text, c.matched) << c.user;
        }
    }
    // Equal texts are not merged, so the result is cut at exactly the limit.
    const std::vector<std::string> many(kWatchEntriesMax + 5, "x");
    EXPECT_EQ(watchRules(many).size(), kWatchEntriesMax);
}

} // namespace
} // namespace av

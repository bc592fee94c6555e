#include "client_monitor/game_launch/core/random_user_number.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace av::avclnt {
namespace {

// A source that yields the given values in turn.
RandomSource sequence(std::vector<std::uint32_t> values) {
    auto next = std::make_shared<std::size_t>(0);
    return [values = std::move(values), next] { return values.at((*next)++); };
}

TEST(RandomUserNumber, ManyDrawsStayInRangeAndAvoidTheExcludedNumbers) {
    std::mt19937 generator(20240611);
    const RandomSource random = [&generator] { return static_cast<std::uint32_t>(generator()); };
    std::set<int> seen;
    for (int i = 0; i < 20000; ++i) {
        const std::string name = withUserNumber("pilot%RANDOM", random);
        ASSERT_EQ(name.size(), 8u) << name;
        ASSERT_EQ(name.substr(0, 5), "pilot");
        for (char c : name.substr(5))
            ASSERT_TRUE(std::isdigit(static_cast<unsigned char>(c))) << name;
        const int number = std::stoi(name.substr(5));
        ASSERT_GE(number, 10) << name;
        ASSERT_LE(number, 998) << name;
        ASSERT_FALSE(isExcludedUserNumber(number)) << name;
        seen.insert(number);
    }
    // 989 numbers from 10 to 998 less the 40 excluded ones among them: every one turns up.
    EXPECT_EQ(seen.size(), 989u - 40u);
    EXPECT_TRUE(seen.contains(10));
    EXPECT_TRUE(seen.contains(998));
    EXPECT_FALSE(seen.contains(777));
    EXPECT_FALSE(seen.contains(100));
}

TEST(RandomUserNumber, ExcludedDrawsAreDrawnAgain) {
    // 767 + 10 = 777 and 90 + 10 = 100 are excluded; 989 + 10 = 999 as well; 0 gives 010.
    EXPECT_EQ(drawUserNumber(sequence({767, 90, 989, 0})), 10);
    EXPECT_EQ(drawUserNumber(sequence({990 + 41})), 51); // the value is taken modulo 990
}

TEST(RandomUserNumber, EveryMarkerTakesTheSameNumber) {
    struct Case {
        std::string user;
        std::string want;
    };
    const Case cases[] = {
        {"pilot%RANDOM", "pilot042"},     {"%RANDOM", "042"},
        {"a%RANDOMb%RANDOM", "a042b042"}, {"%RANDOM%RANDOM", "042042"},
        {"pilot%random", "pilot%random"}, // the marker is written in capitals
        {"pilot%RAND", "pilot%RAND"},     {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(withUserNumber(c.user, sequence({32, 32})), c.want) << c.user;
    // A name without the marker draws nothing.
    EXPECT_EQ(withUserNumber("pilot", sequence({})), "pilot");
}

} // namespace
} // namespace av::avclnt

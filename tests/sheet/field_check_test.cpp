#include "sheet/core/field_check.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

namespace av::sheet {
namespace {

struct IntegerCase {
    const char* text;
    std::optional<std::int64_t> value;
    const char* message;
};

TEST(FieldCheck, IntegersInsideTheirRangeAndTheMessagesOutsideIt) {
    constexpr const char* kPortRange = "Please enter an integer between 0 and 65535.";
    const IntegerCase cases[] = {
        {"7915", 7915, ""},
        {" 0 ", 0, ""},
        {"+65535", 65535, ""},
        {"65536", std::nullopt, kPortRange},
        {"-1", std::nullopt, kPortRange},
        {"99999999999999999999999", std::nullopt, kPortRange},
        {"", std::nullopt, "Please enter an integer."},
        {"12a", std::nullopt, "Please enter an integer."},
        {"1.5", std::nullopt, "Please enter an integer."},
        {"+-1", std::nullopt, "Please enter an integer."},
    };
    for (const IntegerCase& c : cases) {
        SCOPED_TRACE(c.text);
        const auto check = checkIntegerField(c.text, 0, 65535);
        EXPECT_EQ(check.value, c.value);
        EXPECT_EQ(check.message, c.message);
    }
}

struct NumberCase {
    const char* text;
    std::optional<double> value;
    const char* message;
};

TEST(FieldCheck, NumbersInsideTheirRangeAndTheMessagesOutsideIt) {
    constexpr const char* kSecondsRange = "Please enter a number between 0.001 and 2000000.";
    const NumberCase cases[] = {
        {"0.8", 0.8, ""},
        {"0.001", 0.001, ""},
        {"2000000", 2000000, ""},
        {" 1e3 ", 1000, ""},
        {"0.0004", std::nullopt, kSecondsRange},
        {"2000000.5", std::nullopt, kSecondsRange},
        {"-1", std::nullopt, kSecondsRange},
        {"inf", std::nullopt, kSecondsRange},
        {"nan", std::nullopt, kSecondsRange},
        {"", std::nullopt, "Please enter a number."},
        {"0,8", std::nullopt, "Please enter a number."},
        {"abc", std::nullopt, "Please enter a number."},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.text);
        const auto check = checkNumberField(c.text, 0.001, 2000000);
        EXPECT_EQ(check.value, c.value);
        EXPECT_EQ(check.message, c.message);
    }
}

TEST(FieldCheck, BoundsAreShownAsAFieldShowsNumbers) {
    EXPECT_EQ(numberRangeMessage(0.0, 300.0), "Please enter a number between 0 and 300.");
    EXPECT_EQ(integerRangeMessage(1, 2147483647),
              "Please enter an integer between 1 and 2147483647.");
    EXPECT_EQ(formatFieldNumber(0.8), "0.8");
    EXPECT_EQ(formatFieldNumber(800 * 0.001), "0.8");
    EXPECT_EQ(formatFieldNumber(3), "3");
    EXPECT_EQ(formatFieldNumber(1e20), "1e+20");
}

} // namespace
} // namespace av::sheet

#include "server_monitor/glimiter/core/g_limits.h"

#include <gtest/gtest.h>

namespace av {
namespace {

struct NameCase {
    double upper;
    double lower;
    const char* name;
};

TEST(LimiterLoginName, StatesTheLimits) {
    const NameCase cases[] = {
        {7, -3, "Glim=+7-3"},
        {7.5, -3.5, "Glim=+7.5-3.5"},
        {9, 0, "Glim=+9"},                // only an upper limit
        {0, -4.5, "Glim=-4.5"},           // only a lower limit
        {0, 0, "No_Glimit"},              // none
        {7.25, -3.25, "Glim=+7.25-3.25"}, // 15 characters keep the prefix
        {7.25, -3.125, "+7.25-3.125"},    // 16 drop it
        {123.456, -3.25, "+123.456-3.25"},
        {100.125, -100.125, "+100.125-100.125"}, // still too long: the client cuts it
        {1234567, 0, "+1.23457e+06"},            // "%+g" keeps six digits
        {0, -1234567, "-1.23457e+06"},
        {300, -300, "Glim=+300-300"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(limiterLoginName({c.upper, c.lower}), c.name) << c.upper << " " << c.lower;
}

struct NormaliseCase {
    GLimits in;
    GLimits out;
};

TEST(NormaliseGLimits, KeepsLimitsOutsideTheMildestOnes) {
    const NormaliseCase cases[] = {
        {{5, -2}, {7, -3}},                           // too mild: raised to the bounds
        {{7, -3}, {7, -3}},                           // at the bounds
        {{7.5, -3.5}, {7.5, -3.5}}, {{0, 0}, {0, 0}}, // no limits stay none
        {{0, -2}, {0, -3}},         {{5, 0}, {7, 0}},
        {{-5, 4}, {7, -3}}, // limits of the wrong sign become the bounds
    };
    for (const auto& c : cases) {
        EXPECT_EQ(normaliseGLimits(c.in), c.out) << c.in.upper << " " << c.in.lower;
    }
}

} // namespace
} // namespace av

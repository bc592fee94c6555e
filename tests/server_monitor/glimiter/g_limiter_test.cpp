#include "server_monitor/glimiter/core/g_limiter.h"

#include "tests/server_monitor/glimiter/g_state_bytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace av {
namespace {

using test::addObject;
using test::removeObject;
using test::stateHundredths;
using test::stateTenths;

std::vector<DamageOrder> toVector(const DamageOrders& orders) {
    return {orders.begin(), orders.end()};
}

class GLimiterTest : public ::testing::Test {
protected:
    GLimiterTest() : limiter(clock) {
        avmoni::BanGravitySettings s;
        s.max = 7.0;
        s.min = -3.0;
        s.interval = 1000;
        limiter.applySettings(s);
    }

    // Sends `count` states of the object at `tenths` G, `stepMs` apart, and collects the
    // damage they ask for.
    std::vector<DamageOrder> fly(std::uint32_t id, std::int8_t tenths, int count,
                                 std::uint32_t stepMs) {
        std::vector<DamageOrder> all;
        for (int i = 0; i < count; ++i) {
            for (const DamageOrder& o : limiter.flightState(stateTenths(id, tenths)))
                all.push_back(o);
            clock.advanceMilliseconds(stepMs);
        }
        return all;
    }

    ManualClock clock{0, 50'000};
    GLimiter limiter;
};

TEST_F(GLimiterTest, WatchesAnnouncedAircraftNewestFirst) {
    limiter.objectAdded(addObject(11));
    limiter.objectAdded(addObject(12, 0, 0)); // the limiter's own view of owner does not matter
    limiter.objectAdded(addObject(13, 2));    // another kind of object
    limiter.objectAdded(addObject(11));       // known already
    limiter.objectAdded(test::Bytes(7, 0));   // too short for an id
    ASSERT_EQ(limiter.watched().size(), 2u);
    EXPECT_EQ(limiter.watched()[0].objectId, 12u);
    EXPECT_EQ(limiter.watched()[1].objectId, 11u);
    const WatchRecord& r = limiter.watched()[0];
    EXPECT_EQ(r.upperLimit, 7.0);
    EXPECT_EQ(r.lowerLimit, -3.0);
    EXPECT_EQ(r.damageInterval, 1000u);
    EXPECT_EQ(r.damagePerInterval, 1);
    EXPECT_EQ(r.samples, 0u);
    EXPECT_FALSE(r.aboveSince);
}

TEST_F(GLimiterTest, EightGFromTheThirtyFirstStateIsChargedPerWholeSecond) {
    limiter.objectAdded(addObject(21));
    // 30 states at 8 G, 100 ms apart: never judged.
    EXPECT_TRUE(fly(21, 80, 30, 100).empty());
    // The 31st: one unit at once. Then states every 300 ms: one unit per whole second.
    const auto first = fly(21, 80, 1, 300);
    EXPECT_EQ(first, (std::vector<DamageOrder>{{21, 1}}));
    // States at +300, +600, +900 send nothing; +1200 crosses the first whole second.
    EXPECT_TRUE(fly(21, 80, 3, 300).empty());
    EXPECT_EQ(fly(21, 80, 1, 300), (std::vector<DamageOrder>{{21, 1}}));
    // 20 more states over six seconds: one unit for each whole second.
    EXPECT_EQ(fly(21, 80, 20, 300).size(), 6u);
}

TEST_F(GLimiterTest, AnAircraftAtTheLimitOrUnknownGetsNothing) {
    limiter.objectAdded(addObject(31));
    EXPECT_TRUE(fly(31, 70, 100, 300).empty());
    EXPECT_TRUE(fly(31, -30, 100, 300).empty());
    EXPECT_TRUE(fly(99, 120, 100, 300).empty()); // never announced
    EXPECT_TRUE(limiter.flightState(test::Bytes(7, 0)).empty());
}

TEST_F(GLimiterTest, IntervalZeroPutsTheAircraftOnTheDestroyListUntilItIsRemoved) {
    limiter.setInterval(0, 1);
    limiter.objectAdded(addObject(41));
    limiter.objectAdded(addObject(42));
    EXPECT_TRUE(fly(41, 10, 30, 100).empty());
    EXPECT_TRUE(fly(41, 10, 5, 100).empty());
    // One state beyond the limit: destroy damage, once for this state.
    EXPECT_EQ(fly(41, 80, 1, 100), (std::vector<DamageOrder>{{41, kDestroyDamage}}));
    EXPECT_EQ(limiter.destroyList(), (std::vector<DestroyEntry>{{41, kDestroyDamage}}));
    // Every later state of it, even at 1 G, gets the same.
    EXPECT_EQ(fly(41, 10, 3, 100), (std::vector<DamageOrder>(3, {41, kDestroyDamage})));
    EXPECT_EQ(limiter.destroyList().size(), 1u);
    // Other aircraft are untouched.
    EXPECT_TRUE(fly(42, 10, 40, 100).empty());
    // Removed by the server: nothing more, and no record left.
    limiter.objectRemoved(removeObject(41));
    EXPECT_TRUE(limiter.destroyList().empty());
    EXPECT_EQ(limiter.watched().size(), 1u);
    EXPECT_TRUE(fly(41, 80, 5, 100).empty());
}

TEST_F(GLimiterTest, TheDestroyListAppliesEvenToStatesThatAreNotJudged) {
    limiter.setInterval(0, 1);
    limiter.objectAdded(addObject(51));
    fly(51, 10, 30, 100);
    fly(51, 90, 1, 100);
    // A later layout carries no G; the state is not judged, but the destroy entry still sends.
    EXPECT_EQ(toVector(limiter.flightState(stateTenths(51, 10, 6))),
              (std::vector<DamageOrder>{{51, kDestroyDamage}}));
}

TEST_F(GLimiterTest, StatesOfALaterLayoutAreNotJudgedNorCounted) {
    limiter.objectAdded(addObject(55));
    for (int i = 0; i < 40; ++i)
        EXPECT_TRUE(limiter.flightState(stateTenths(55, 100, 6)).empty());
    EXPECT_EQ(limiter.watched()[0].samples, 0u);
}

TEST_F(GLimiterTest, ReadsEveryLayoutVersion) {
    struct Case {
        test::Bytes state;
        bool damaged;
    };
    const Case cases[] = {
        {stateHundredths(61, 750, 3), true},  // 7.5 G
        {stateHundredths(61, 700, 3), false}, // exactly 7 G
        {stateHundredths(61, 750, 1), true},  // the older versions read like 3
        {stateTenths(61, -35, 4), true},      // -3.5 G
        {stateTenths(61, 75, 5), true},
        {stateTenths(61, 75, 7), false}, // later versions: no reading
    };
    for (const Case& c : cases) {
        GLimiter fresh(clock);
        fresh.applySettings({7.0, -3.0, 1000});
        fresh.objectAdded(addObject(61));
        for (std::uint32_t i = 0; i < kUnjudgedSamples; ++i)
            fresh.flightState(stateTenths(61, 0));
        EXPECT_EQ(fresh.flightState(c.state).size(), c.damaged ? 1u : 0u);
    }
}

TEST_F(GLimiterTest, AChargeAndTheDestroyEntryCanComeFromOneState) {
    limiter.setInterval(0, 1);
    limiter.objectAdded(addObject(71));
    fly(71, 10, 30, 100);
    fly(71, 80, 1, 100);
    // The interval is set again while the aircraft is on the destroy list.
    limiter.setInterval(1000, 1);
    EXPECT_EQ(toVector(limiter.flightState(stateTenths(71, 80))),
              (std::vector<DamageOrder>{{71, 1}, {71, kDestroyDamage}}));
}

TEST_F(GLimiterTest, SetLimitsAndIntervalReachEveryRecord) {
    limiter.objectAdded(addObject(81));
    limiter.objectAdded(addObject(82));
    limiter.setLimits(-4.5, 9.0);
    limiter.setInterval(250, 1);
    for (const WatchRecord& r : limiter.watched()) {
        EXPECT_EQ(r.upperLimit, 9.0);
        EXPECT_EQ(r.lowerLimit, -4.5);
        EXPECT_EQ(r.damageInterval, 250u);
    }
    EXPECT_EQ(limiter.settings(), (avmoni::BanGravitySettings{9.0, -4.5, 250}));
    // The new limit applies to an aircraft already watched.
    fly(81, 0, 30, 10);
    EXPECT_TRUE(fly(81, 85, 3, 10).empty());
    EXPECT_EQ(fly(81, 95, 1, 10).size(), 1u);
}

TEST(GLimiterSettings, StoredLimitsAreNormalised) {
    struct Case {
        avmoni::BanGravitySettings stored;
        GLimits held;
        std::uint32_t interval;
    };
    const Case cases[] = {
        {{5.0, -2.0, 1000}, {7.0, -3.0}, 1000},       {{0.0, -3.5, 0}, {0.0, -3.5}, 0},
        {{7.5, 0.0, 200}, {7.5, 0.0}, 200},           {{0.0, 0.0, 0}, {0.0, 0.0}, 0},
        {{8.0, -4.0, -1}, {8.0, -4.0}, 0xFFFF'FFFFu},
    };
    const ManualClock clock;
    for (const Case& c : cases) {
        GLimiter limiter(clock);
        limiter.applySettings(c.stored);
        EXPECT_EQ(limiter.limits(), c.held);
        EXPECT_EQ(limiter.damageInterval(), c.interval);
        EXPECT_EQ(limiter.damagePerInterval(), 1);
    }
}

TEST(GLimiterSettings, BeforeTheSettingsAreReadTheIntervalIsOne) {
    const ManualClock clock;
    const GLimiter limiter(clock);
    EXPECT_EQ(limiter.damageInterval(), 1u);
    EXPECT_EQ(limiter.limits(), GLimits{});
}

} // namespace
} // namespace av

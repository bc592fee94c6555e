/*
 * Checks how a replay feeds captured datagrams to a program and when it stops. ReplayDriver takes
 * each datagram with its capture time, calls the program, and moves the ReplayClock that both
 * share. A recording program notes each call with the time passed to it and the clock's reading at
 * that moment, which makes the order of calls and clock changes visible. The limit cases then
 * count how many datagrams get through.
 */
#include "console/core/replay_driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace av {
namespace {

constexpr std::int64_t kSecond = 1'000'000;
constexpr std::int64_t kMs = 1'000;

// Writes down every call with the clock as the program sees it.
class RecordingProgram final : public ReplayProgram {
public:
    explicit RecordingProgram(const ReplayClock& clock) : clock_(clock) {}

    void replayStarted(std::int64_t micros) override { note("start", micros); }
    void runDueWork(std::int64_t micros) override { note("due", micros); }
    void handleDatagram(ByteView datagram, std::int64_t micros) override {
        note("datagram " + std::to_string(datagram.size()), micros);
        ++handled;
    }

    std::vector<std::string> calls;
    int handled = 0;

private:
    // Keeps the time argument and the clock apart, since they differ while due work runs.
    void note(const std::string& what, std::int64_t micros) {
        calls.push_back(what + " at " + std::to_string(micros) + " clock " +
                        std::to_string(clock_.micros()));
    }

    // Must be the clock given to the driver, and must outlive this object.
    const ReplayClock& clock_;
};

const std::uint8_t kBytes[3] = {1, 2, 3};

TEST(ReplayClock, FollowsTheCaptureTime) {
    ReplayClock clock;
    clock.set(1'700'000'000'999'999);
    EXPECT_EQ(clock.nowSeconds(), 1'700'000'000);
    // The millisecond count keeps its low 32 bits: 1700000000999 becomes 3487919079.
    EXPECT_EQ(clock.milliseconds(), static_cast<std::uint32_t>(1'700'000'000'999LL));
    // Times before 1970 round down, not towards zero: -1 microsecond lies in second -1 and
    // millisecond -1, which wraps to 0xFFFFFFFF.
    clock.set(-1);
    EXPECT_EQ(clock.nowSeconds(), -1);
    EXPECT_EQ(clock.milliseconds(), 0xFFFFFFFFu);
}

TEST(ReplayDriver, StartsAtTheFirstDatagramAndRunsDueWorkBeforeEachOne) {
    ReplayClock clock;
    clock.set(5);
    RecordingProgram program(clock);
    ReplayDriver driver(clock, program);
    EXPECT_FALSE(driver.started());
    EXPECT_TRUE(driver.deliver(ByteView(kBytes, 3), 100));
    EXPECT_TRUE(driver.deliver(ByteView(kBytes, 2), 250));
    EXPECT_TRUE(driver.started());
    // The clock moves only after due work has run: at 250 that work still reads 100, and the
    // datagram then reads 250. The start call comes once, before the first due work.
    EXPECT_EQ(program.calls, (std::vector<std::string>{
                                 "start at 100 clock 5",
                                 "due at 100 clock 5",
                                 "datagram 3 at 100 clock 100",
                                 "due at 250 clock 100",
                                 "datagram 2 at 250 clock 250",
                             }));
}

struct LimitCase {
    const char* name;
    ReplayLimit limit;
    std::vector<std::int64_t> times;
    int handled;
};

// GoogleTest finds this by argument type and prints the name in place of the raw bytes of the
// case.
void PrintTo(const LimitCase& c, std::ostream* os) {
    *os << c.name;
}

class ReplayLimits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(ReplayLimits, HandleOnlyTheDatagramsBeforeTheLimit) {
    const LimitCase& c = GetParam();
    ReplayClock clock;
    RecordingProgram program(clock);
    ReplayDriver driver(clock, program, c.limit);
    for (const std::int64_t t : c.times)
        driver.deliver(ByteView(kBytes, 1), t);
    EXPECT_EQ(program.handled, c.handled);
    // The limit counts as reached only when a datagram has been turned away, so a case where all
    // are handled expects false.
    EXPECT_EQ(driver.limitReached(), c.handled < static_cast<int>(c.times.size()));
    // Once reached, the limit holds for every later datagram, even an earlier stamp.
    EXPECT_EQ(driver.deliver(ByteView(kBytes, 1), c.times.front()), !driver.limitReached());
}

// Spans start at the first datagram. From 10.9 s an exact 2 s ends at 12.9 s, so 12.899999 is
// handled and 12.9 is not. Two whole seconds from 10.9 s end at 12.0, because the boundaries 11
// and 12 are counted, not the time elapsed. From -0.5 s, one whole second ends at 0, which leaves
// -1 microsecond inside.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplayLimits,
    ::testing::Values(
        LimitCase{"ExactSpan",
                  ReplayLimit::after(2 * kSecond),
                  {10 * kSecond + 900 * kMs, 12 * kSecond, 12 * kSecond + 899'999,
                   12 * kSecond + 900 * kMs},
                  3},
        LimitCase{"ExactSpanNotReached",
                  ReplayLimit::after(5 * kSecond),
                  {10 * kSecond, 11 * kSecond, 14 * kSecond + 999'999},
                  3},
        LimitCase{"WholeSecondsCountTheBoundariesPassed",
                  ReplayLimit::afterWholeSeconds(2),
                  {10 * kSecond + 900 * kMs, 11 * kSecond, 11 * kSecond + 999'999, 12 * kSecond},
                  3},
        LimitCase{
            "WholeSecondsBefore1970", ReplayLimit::afterWholeSeconds(1), {-kSecond / 2, -1, 0}, 2},
        LimitCase{"ZeroHandlesNothing", ReplayLimit::after(0), {7 * kSecond}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace av

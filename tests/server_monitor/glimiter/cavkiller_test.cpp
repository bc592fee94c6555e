// The G limiter as a client of a small server of the tests' own, on a manual clock: what it
// logs in as, and the damage frames it sends for the states the server passes on.

#include "server_monitor/glimiter/adapter/cavkiller.h"

#include "protocol/core/messages.h"
#include "server_monitor/settings/core/settings_store.h"
#include "tests/common/temp_folder.h"
#include "tests/server_monitor/glimiter/fake_game_server.h"
#include "tests/server_monitor/glimiter/g_state_bytes.h"
#include "tests/support/qt_wait.h"

#include <gtest/gtest.h>

#include <deque>

#include <QSignalSpy>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace av {
namespace {

using namespace std::chrono_literals;
using test::FakeGameServer;
using test::rawFrame;
using test::ReceivedFrame;
using test::runEventsFor;
using test::TempFolder;
using test::waitFor;

constexpr std::uint32_t kDamageType = 22;
// A damage of 0 leaves the client as this type and not as 22, so damageFrames() has to collect
// both.
constexpr std::uint32_t kLeaveType = 12;

class CAvkillerTest : public ::testing::Test {
protected:
    // The Qt application has to exist before sockets and the event loop are used, and the server
    // has to listen before its port is asked for.
    CAvkillerTest() {
        test::qtApp();
        EXPECT_TRUE(server.listen());
    }

    // Has to run before openLimiter(), because the settings are loaded from the file there.
    void writeBanGravity(const char* max, const char* min, int interval) {
        Profile profile(dir / "Avmoni.ini");
        ASSERT_TRUE(profile.writeString("BanGravity", "Max", max));
        ASSERT_TRUE(profile.writeString("BanGravity", "Min", min));
        ASSERT_TRUE(profile.writeInt("BanGravity", "Interval", interval));
    }

    std::unique_ptr<CAvkiller> openLimiter() {
        auto k = std::make_unique<CAvkiller>(loadedSettings(), clock, dir.path());
        k->Open();
        return k;
    }

    // Waits for both ends: the server has the login and the client counts itself connected. The
    // condition asks for exactly one type 1 frame, so it suits one connection per server.
    void connect(CAvkiller& k) {
        ASSERT_TRUE(k.ConnectAsLimiter(CAvconnect::kLoopback, server.port()));
        ASSERT_TRUE(waitFor([&] { return server.countOfType(1) == 1 && k.IsConnected(); }));
    }

    std::string loginName() {
        // Call after connect(): the login is the first frame of the connection, and at(0) throws
        // when no frame has arrived.
        return std::string(readLogin(server.frames().at(0).payload()).userName.view());
    }

    std::vector<ReceivedFrame> damageFrames() const {
        std::vector<ReceivedFrame> out;
        for (const ReceivedFrame& f : server.frames()) {
            if (f.type == kDamageType || f.type == kLeaveType)
                out.push_back(f);
        }
        return out;
    }

    // Sends a state and lets the limiter answer; then advances the clock.
    void state(std::uint32_t id, std::int8_t tenths, std::uint32_t thenAdvanceMs = 100) {
        // Taken before sending, so that the echo of an earlier call does not end the wait at once.
        const std::size_t before = server.frames().size();
        server.send(rawFrame(11, test::stateTenths(id, tenths)));
        // A marker frame that the client echoes: once it is back, the state was handled.
        server.send(rawFrame(43, {static_cast<std::uint8_t>(id), 0x43}));
        // The connection keeps the order of frames, so damage sent for the state arrives before
        // the echo. Tests can therefore read damageFrames() straight after state() without another
        // wait.
        ASSERT_TRUE(waitFor([&] {
            for (std::size_t i = before; i < server.frames().size(); ++i) {
                if (server.frames()[i].type == 43)
                    return true;
            }
            return false;
        }));
        // The state is judged at the old time, and the advance is the gap before the next one:
        // after a call with 400, the next state is judged 400 ms later.
        clock.advanceMilliseconds(thenAdvanceMs);
    }

    // The count covers the whole life of the server, so the wait is meaningful for the first
    // aircraft announced in a test.
    void announce(std::uint32_t id) {
        server.send(rawFrame(5, test::addObject(id)));
        ASSERT_TRUE(waitFor([&] { return server.countOfType(6) >= 1; }));
    }

    TempFolder dir;
    // One store per client, read as the application reads it at start-up; each outlives its
    // client.
    std::deque<avmoni::SettingsStore> stores;
    // Adding to the end of a deque leaves references to the earlier stores valid, which a vector
    // would not promise. The login name test needs this, as it opens one client per case.
    avmoni::SettingsStore& loadedSettings() {
        avmoni::SettingsStore& store = stores.emplace_back(dir / "Avmoni.ini", dir.path().string());
        store.load();
        return store;
    }
    // Time stands still unless state() moves it, so the charges depend on the gaps a test gives
    // and not on the speed of the machine.
    ManualClock clock{1'200'000'000, 7'000};
    FakeGameServer server;
};

struct NameCase {
    const char* max;
    const char* min;
    const char* login;
};

TEST_F(CAvkillerTest, LogsInUnderANameThatStatesTheLimits) {
    // A limit of 0 is left out of the name, and two of them give No_Glimit. The prefix goes when
    // the name would pass 15 characters: "Glim=+123.456-3.25" has 18, without the prefix 13.
    // "+100.125-100.125" still has 16 and loses its last digit.
    const NameCase cases[] = {
        {"7", "-3", "Glim=+7-3"},
        {"5", "-2", "Glim=+7-3"}, // normalised when read
        {"7.5", "0", "Glim=+7.5"},
        {"0", "-4.5", "Glim=-4.5"},
        {"0.0", "0.0", "No_Glimit"},
        {"123.456", "-3.25", "+123.456-3.25"},
        {"100.125", "-100.125", "+100.125-100.12"}, // cut to 15 by the client
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.login);
        // A server for each case keeps frames().at(0) the login of this case and the count of type
        // 1 at one.
        FakeGameServer s;
        ASSERT_TRUE(s.listen());
        writeBanGravity(c.max, c.min, 1000);
        auto k = openLimiter();
        ASSERT_TRUE(k->ConnectAsLimiter(CAvconnect::kLoopback, s.port()));
        ASSERT_TRUE(waitFor([&] { return s.countOfType(1) == 1; }));
        EXPECT_EQ(readLogin(s.frames().at(0).payload()).userName.view(), c.login);
    }
}

TEST_F(CAvkillerTest, WithoutSettingsThereIsNoLimit) {
    // No ini file is written here, and the result is the name that limits of 0 and 0 give.
    auto k = openLimiter();
    connect(*k);
    EXPECT_EQ(loginName(), "No_Glimit");
    EXPECT_EQ(k->limiter().damageInterval(), 0u);
}

TEST_F(CAvkillerTest, ChargesOneUnitAtOnceThenOnePerWholeInterval) {
    writeBanGravity("7", "-3", 1000);
    auto k = openLimiter();
    connect(*k);
    announce(1001);
    // 8.0 G is beyond the limit of 7 from the start, yet the first 30 states of an aircraft are
    // not judged.
    for (int i = 0; i < 30; ++i)
        state(1001, 80);
    EXPECT_TRUE(damageFrames().empty());
    state(1001, 80, 400); // the 31st: one unit now
    ASSERT_EQ(damageFrames().size(), 1u);
    // Type 22: 1, the id, 1, then 1, 1, the damage, 11.
    const std::vector<std::uint8_t> payload = {1, 0, 0, 0, 0xE9, 0x03, 0, 0, 1,  0,
                                               0, 0, 1, 0, 1,    0,    1, 0, 11, 0};
    // The id 1001 is 0x03E9, sent low byte first as E9 03. Comparing the whole frame checks the
    // header as well as the payload.
    EXPECT_EQ(damageFrames()[0].bytes, rawFrame(22, payload));
    state(1001, 80, 400); // +400 ms
    state(1001, 80, 400); // +800 ms
    EXPECT_EQ(damageFrames().size(), 1u);
    // The time counts from the first unit, not from the last state: three gaps of 400 ms make
    // 1200, which holds one whole interval of 1000.
    state(1001, 80, 400); // +1200 ms: one whole second
    EXPECT_EQ(damageFrames().size(), 2u);
    state(1001, 50, 400); // back inside: the charge ends
    state(1001, 50, 3000);
    // Judged 5000 ms after the first unit. A charge still running would have added units by now.
    state(1001, 50, 400);
    EXPECT_EQ(damageFrames().size(), 2u);
}

TEST_F(CAvkillerTest, AnAircraftExactlyAtTheLimitIsNotCharged) {
    writeBanGravity("7", "-3", 1000);
    auto k = openLimiter();
    connect(*k);
    announce(1002);
    // Only the last ten of the 40 states are judged. They alternate between 7.0 and -3.0 G, 600 ms
    // apart, long enough for several units if a value equal to a limit counted as beyond it.
    for (int i = 0; i < 40; ++i)
        state(1002, i % 2 == 0 ? 70 : -30, 600);
    EXPECT_TRUE(damageFrames().empty());
}

TEST_F(CAvkillerTest, IntervalZeroDestroysAtEveryStateUntilTheServerRemovesTheAircraft) {
    writeBanGravity("7", "-3", 0);
    auto k = openLimiter();
    connect(*k);
    announce(1003);
    for (int i = 0; i < 30; ++i)
        state(1003, 10);
    // One state at 7.5 G is enough: the two that follow at 1.0 G are inside the limits and still
    // bring a destroying frame each, which makes three.
    state(1003, 75);
    state(1003, 10);
    state(1003, 10);
    const auto frames = damageFrames();
    ASSERT_EQ(frames.size(), 3u);
    for (const ReceivedFrame& f : frames) {
        const auto d = readDamage(f.payload());
        ASSERT_TRUE(d);
        EXPECT_EQ(d->objectId, 1003u);
        EXPECT_EQ(d->damageValue, kDestroyDamage);
    }
    // No wait is needed, because the marker in the next state() comes back after the removal was
    // handled too. The removal also ends the count of states, so 8.0 G is now an unjudged first
    // state.
    server.send(rawFrame(13, test::removeObject(1003)));
    state(1003, 80);
    state(1003, 10);
    EXPECT_EQ(damageFrames().size(), 3u);
}

TEST_F(CAvkillerTest, ADamageValueWhoseLowBitsAreZeroIsSentAsALeave) {
    auto k = openLimiter();
    QSignalSpy sent(k.get(), &CAvkiller::damageSent);
    connect(*k);
    EXPECT_GT(k->SendDamage(1004, 0), 0);
    EXPECT_GT(k->SendDamage(1004, 5), 0);
    // These frames are sent without state() and its marker, so their arrival has to be awaited.
    // The signal is expected for both forms, the leave included.
    ASSERT_TRUE(waitFor([&] { return damageFrames().size() == 2; }));
    EXPECT_EQ(damageFrames()[0].bytes, rawFrame(12, {0xEC, 0x03, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(damageFrames()[1].type, 22u);
    EXPECT_EQ(sent.size(), 2);
}

TEST_F(CAvkillerTest, WatchRecordsOutliveTheConnection) {
    writeBanGravity("7", "-3", 1000);
    auto k = openLimiter();
    connect(*k);
    announce(1005);
    // The type 6 answer shows only that the announcement was answered, so the record itself is
    // awaited before the connection is cut.
    ASSERT_TRUE(waitFor([&] { return k->limiter().watched().size() == 1; }));
    server.closeAll();
    ASSERT_TRUE(waitFor([&] { return !k->IsConnected(); }));
    EXPECT_EQ(k->limiter().watched().size(), 1u);
}

TEST_F(CAvkillerTest, SavedSettingsAreTheLimitsAndIntervalAsHeld) {
    writeBanGravity("7", "-3", 1000);
    auto k = openLimiter();
    // The lower limit comes first here, the other way round from writeBanGravity().
    k->SetLimits(-3.0, 7.5);
    k->SetInterval(250, 1);
    EXPECT_TRUE(k->SaveSettings());
    // Opened after saving, to read what is in the file. Max and Interval differ from the values
    // written at the start, so they show that the save took place.
    Profile profile(dir / "Avmoni.ini");
    EXPECT_EQ(profile.getString("BanGravity", "Max", ""), "7.5");
    EXPECT_EQ(profile.getString("BanGravity", "Min", ""), "-3");
    EXPECT_EQ(profile.getInt("BanGravity", "Interval", 0), 250);
}

} // namespace
} // namespace av

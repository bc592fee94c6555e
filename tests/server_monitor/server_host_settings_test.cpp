#include "server_monitor/settings/core/server_host_settings.h"

#include "tests/common/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace av::test {
namespace {

TEST(ServerHostSettings, DefaultsRoundTripAndBounds) {
    TempFolder folder;
    const auto file = folder.path() / "Avmoni.ini";
    {
        std::ofstream out(file, std::ios::binary);
        out << "[ProgramData]\r\nPort=7915\r\n";
    }
    Profile profile(file);
    EXPECT_EQ(avmoni::loadServerHostSettings(profile), avmoni::ServerHostSettings{});

    avmoni::ServerHostSettings s;
    s.crashLoopBreaker = false;
    s.crashLoopRestarts = 3;
    s.crashLoopMinutes = 2;
    s.restartCountdown = false;
    s.countdownText = "restart in %t";
    ASSERT_TRUE(avmoni::saveServerHostSettings(profile, s));
    EXPECT_EQ(avmoni::loadServerHostSettings(Profile(file)), s);
    EXPECT_EQ(Profile(file).getInt("ProgramData", "Port", 0), 7915) << "other sections untouched";

    s.crashLoopRestarts = 0;
    s.crashLoopMinutes = 100000;
    s.countdownText = std::string(500, 'x');
    ASSERT_TRUE(avmoni::saveServerHostSettings(profile, s));
    const avmoni::ServerHostSettings read = avmoni::loadServerHostSettings(Profile(file));
    EXPECT_EQ(read.crashLoopRestarts, avmoni::server_host::kRestartsMin);
    EXPECT_EQ(read.crashLoopMinutes, avmoni::server_host::kMinutesMax);
    EXPECT_EQ(read.countdownText.size(), avmoni::server_host::kCountdownTextMax);
}

} // namespace
} // namespace av::test

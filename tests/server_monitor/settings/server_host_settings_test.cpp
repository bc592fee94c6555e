/*
 * Checks that the crash-loop and countdown settings survive a trip through the ini file and are
 * forced into their bounds on the way. Values go from a settings struct through a Profile to a
 * file in a temporary folder and are read back, mostly by a new Profile. The bounding is also
 * tested alone, without a file, for text whose characters take several bytes.
 */
#include "server_monitor/supervision/core/server_host_settings.h"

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
    // The file has no [ServerHost] section, so each value has to come from the defaults.
    EXPECT_EQ(avmoni::loadServerHostSettings(profile), avmoni::defaultServerHostSettings());

    avmoni::ServerHostSettings s = avmoni::defaultServerHostSettings();
    s.crashLoopBreaker = false;
    s.crashLoopRestarts = 3;
    s.crashLoopMinutes = 2;
    s.restartCountdown = false;
    s.countdownText = "restart in %t";
    ASSERT_TRUE(avmoni::saveServerHostSettings(profile, s));
    // A new Profile reads the file again, so the comparison covers what reached the disk.
    EXPECT_EQ(avmoni::loadServerHostSettings(Profile(file)), s);
    EXPECT_EQ(Profile(file).getInt("ProgramData", "Port", 0), 7915) << "other sections untouched";

    // Saving out-of-range values succeeds; they come back as the nearest bound instead of failing.
    // Each 'x' is one byte, so size() equals the character count here.
    s.crashLoopRestarts = 0;
    s.crashLoopMinutes = 100000;
    s.countdownText = std::string(500, 'x');
    ASSERT_TRUE(avmoni::saveServerHostSettings(profile, s));
    const avmoni::ServerHostSettings read = avmoni::loadServerHostSettings(Profile(file));
    EXPECT_EQ(read.crashLoopRestarts, avmoni::server_host::kRestartsMin);
    EXPECT_EQ(read.crashLoopMinutes, avmoni::server_host::kMinutesMax);
    EXPECT_EQ(read.countdownText.size(), avmoni::server_host::kCountdownTextMax);
}

// The countdown text is bounded in characters, as the page's field counts them, and never cut
// inside one: a Japanese character is three bytes of UTF-8.
TEST(ServerHostSettings, CountdownTextIsCutAtACharacterBoundary) {
    std::string kanji200;
    for (int i = 0; i < 200; ++i)
        kanji200 += "再";
    // In the mixed case 199 + 3 characters are 202, so the last two go: 202 bytes remain of 208. A
    // limit of 200 bytes would have split the first Japanese character.
    const struct {
        const char* name;
        std::string text;
        std::string expected;
    } cases[] = {
        {"201 Japanese characters lose the last", kanji200 + "再", kanji200},
        {"200 Japanese characters stay", kanji200, kanji200},
        {"mixed text counts characters, not bytes", std::string(199, 'x') + "再起動",
         std::string(199, 'x') + "再"},
        {"short mixed text stays", "あと%t (restart)", "あと%t (restart)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        avmoni::ServerHostSettings s = avmoni::defaultServerHostSettings();
        s.countdownText = c.text;
        EXPECT_EQ(avmoni::boundedServerHostSettings(s).countdownText, c.expected);
    }

    TempFolder folder;
    Profile profile(folder.path() / "Avmoni.ini");
    avmoni::ServerHostSettings s = avmoni::defaultServerHostSettings();
    // The same cut through the file: 202 characters go in and 200, which are 600 bytes, come back.
    s.countdownText = kanji200 + "再再";
    ASSERT_TRUE(avmoni::saveServerHostSettings(profile, s));
    EXPECT_EQ(avmoni::loadServerHostSettings(profile).countdownText, kanji200);
}

} // namespace
} // namespace av::test

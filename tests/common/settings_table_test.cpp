/*
 * Runs one small table of settings through defaultSettings, loadSettings and saveSettings. Each
 * row ties a section and key to a member of Sample, together with its default, its reading rule
 * and the moment at which it is saved. The tests then compare the filled struct, or the exact
 * bytes of the file. Row order matters, because keys are written in that order.
 */
#include "common/settings_table.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

namespace av {
namespace {

using test::readBytes;
using test::TempFolder;
using test::writeBytes;

// A save names one moment and writes only the rows that carry it: kOnSheet writes Port but not
// Name. Half is marked kReadOnly and turns up in neither save.
constexpr SaveMoments kOnSheet = 1;
constexpr SaveMoments kOnExit = 2;

struct Window {
    int left = 0;
    int width = 0;
};

struct Sample {
    int exeType = 0;
    int listIndex = 0;
    std::uint16_t port = 0;
    bool flag = false;
    std::string name;
    int doubled = 0;
    int version = 0;
    Window window;
};

// The value stays 0 when the text has no number, as from_chars leaves it alone on failure. The
// factor of 2 makes the stored text differ from the member, so a skipped conversion shows: "21"
// must become 42.
int parseDoubled(std::string_view text) {
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value * 2;
}
std::string formatDoubled(const int& value) {
    return std::to_string(value / 2);
}

constexpr std::array kSampleFields{
    rangedIntSetting<&Sample::exeType>("Main", "ExeType", 1, 0, 3, OutOfRange::Default, kOnSheet),
    rangedIntSetting<&Sample::listIndex>("Main", "Index", 0, 0, 3, OutOfRange::Clamp, kOnSheet),
    intSetting<&Sample::port>("Main", "Port", 7915, kOnSheet),
    intSetting<&Sample::flag>("Main", "Flag", 1, kOnSheet),
    textSetting<&Sample::name>("Main", "Name", "USERNAME", kOnExit),
    codedSetting<parseDoubled, formatDoubled, &Sample::doubled>("Main", "Half", "21", kReadOnly),
    [] {
        // The row is made in a lambda so that skipZero can be set on it while the table stays
        // constexpr.
        auto f = intSetting<&Sample::version>("Other", "Version", 20080220, kOnExit);
        f.skipZero = true;
        return f;
    }(),
    intSetting<&Sample::window, &Window::left>("Other", "Left", 100, kOnSheet),
    intSetting<&Sample::window, &Window::width>("Other", "Width", 488, kOnSheet),
};

TEST(SettingsTable, DefaultsComeFromTheTable) {
    const Sample s = defaultSettings(kSampleFields);
    EXPECT_EQ(s.exeType, 1);
    EXPECT_EQ(s.listIndex, 0);
    EXPECT_EQ(s.port, 7915);
    EXPECT_TRUE(s.flag);
    EXPECT_EQ(s.name, "USERNAME");
    EXPECT_EQ(s.doubled, 42);
    EXPECT_EQ(s.version, 20080220);
    EXPECT_EQ(s.window.left, 100);
    EXPECT_EQ(s.window.width, 488);
}

TEST(SettingsTable, ReadsEachKeyByItsRule) {
    TempFolder dir;
    writeBytes(dir / "a.ini", "[Main]\r\nExeType=9\r\nIndex=7\r\nPort=72451\r\nFlag=0\r\n"
                              "Name=\r\nHalf=5\r\n[Other]\r\nWidth=-3\r\n");
    Sample defaults = defaultSettings(kSampleFields);
    defaults.name = "from the home folder"; // a default known at run time
    // Port 72451 is too large for 16 bits and keeps 72451 - 65536 = 6915. Index 7 is clamped to 3,
    // but ExeType 9 falls back to 1, because the two rows handle a value outside 0 to 3
    // differently.
    const Sample s = loadSettings(Profile(dir / "a.ini"), kSampleFields, defaults);
    EXPECT_EQ(s.exeType, 1);                              // outside its range: the default
    EXPECT_EQ(s.listIndex, 3);                            // outside its range: clamped
    EXPECT_EQ(s.port, static_cast<std::uint16_t>(72451)); // its low 16 bits
    EXPECT_FALSE(s.flag);
    EXPECT_EQ(s.name, ""); // empty, not the default
    EXPECT_EQ(s.doubled, 10);
    EXPECT_EQ(s.window.left, 100);
    EXPECT_EQ(s.window.width, -3);

    // Without a file the name comes from the struct passed in, not from the table's "USERNAME".
    const Sample missing = loadSettings(Profile(dir / "none.ini"), kSampleFields, defaults);
    EXPECT_EQ(missing.name, "from the home folder");
    EXPECT_EQ(missing.doubled, 42); // a coded value reads its table text
}

TEST(SettingsTable, WritesTheKeysOfOneMomentInTableOrder) {
    TempFolder dir;
    Profile profile(dir / "a.ini");
    Sample s = defaultSettings(kSampleFields);
    s.port = 8000;
    s.name = "pilot";
    ASSERT_TRUE(saveSettings(profile, kSampleFields, s, kOnSheet));
    EXPECT_EQ(readBytes(dir / "a.ini"), "[Main]\r\nExeType=1\r\nIndex=0\r\nPort=8000\r\nFlag=1\r\n"
                                        "[Other]\r\nLeft=100\r\nWidth=488\r\n");

    s.version = 0; // not written: the stored version stays
    ASSERT_TRUE(saveSettings(profile, kSampleFields, s, kOnExit));
    // Name is added at the end of [Main], before [Other], and the keys of the earlier save stay.
    EXPECT_EQ(readBytes(dir / "a.ini"), "[Main]\r\nExeType=1\r\nIndex=0\r\nPort=8000\r\nFlag=1\r\n"
                                        "Name=pilot\r\n[Other]\r\nLeft=100\r\nWidth=488\r\n");
    EXPECT_EQ(loadSettings(profile, kSampleFields).port, 8000);
}

TEST(SettingsTable, AFailedWriteStillTriesTheOtherKeys) {
    TempFolder dir;
    Profile profile(dir / "a.ini");
    Sample s = defaultSettings(kSampleFields);
    s.name = "two\nlines"; // refused: a value must stay on one line
    s.version = 7;
    EXPECT_FALSE(saveSettings(profile, kSampleFields, s, kOnExit));
    // No [Main] header appears, since the refused name must leave no trace, while Version in a
    // later row is still written.
    EXPECT_EQ(readBytes(dir / "a.ini"), "[Other]\r\nVersion=7\r\n");
}

} // namespace
} // namespace av

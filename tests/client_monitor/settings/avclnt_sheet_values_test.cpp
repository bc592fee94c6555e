// The settings sheet's values: filled from the settings, and the game executable's path split
// into BaseDir and BaseExe and joined back.
#include "client_monitor/settings/core/avclnt_sheet_values.h"
#include "tests/support/linux_only.h"

#include <gtest/gtest.h>

namespace av::avclnt {
namespace {

TEST(AvclntSheetValues, GamePathSplitsAtItsLastSeparator) {
    const struct {
        std::string_view text;
        GamePath split;
    } cases[] = {
        {"/games/sim/simcore.exe", {"/games/sim", "/simcore.exe"}},
        {"/games/my sim/v2.1/simcoreo.exe", {"/games/my sim/v2.1", "/simcoreo.exe"}},
        // No separator: a file in the working folder.
        {"simcore.exe", {".", "/simcore.exe"}},
        {"", {".", "/"}},
        // A trailing separator leaves the name empty.
        {"/games/sim/", {"/games/sim", "/"}},
        {"/simcore.exe", {"", "/simcore.exe"}},
        // A backslash is part of a Linux name.
        {"C:\\Games\\Sim\\simcore.exe", {".", "/C:\\Games\\Sim\\simcore.exe"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(splitGamePath(c.text), c.split) << c.text;
        // What the field shows after OK and a new opening.
        if (c.text.find('/') != std::string_view::npos) {
            EXPECT_EQ(joinGamePath(c.split.baseDir, c.split.baseExe), c.text);
        }
    }
}

TEST(AvclntSheetValues, FilledFromTheSettingsInForce) {
    AV_LINUX_ONLY("the default game folder under a Linux home folder, joined with '/'");
    Settings s = defaultSettings("/home/pilot");
    s.useIP = 3;
    s.port = 7920;
    s.checksum = false;
    s.startUp = false;
    s.startChat = true;
    s.chatLog = true;
    s.trayMinimize = true;
    s.closeError = true;
    s.commnadStart = "/usr/bin/voice";
    s.playerList.displaySelf = false;
    s.playerList.overG = "x.wav";
    s.topMost = true;
    s.baseExe = "/simcoreo.exe";
    s.packFile = "packs.txt";
    const SheetValues v = sheetValuesFrom(s);
    EXPECT_EQ(v.useIP, 3);
    EXPECT_EQ(v.port, 7920);
    EXPECT_FALSE(v.checksum);
    EXPECT_FALSE(v.startUp);
    EXPECT_TRUE(v.startChat);
    EXPECT_TRUE(v.chatLog);
    EXPECT_TRUE(v.trayMinimize);
    EXPECT_TRUE(v.closeError);
    EXPECT_EQ(v.commnadStart, "/usr/bin/voice");
    EXPECT_EQ(v.playerList, s.playerList);
    EXPECT_TRUE(v.topMost);
    EXPECT_EQ(joinGamePath(v.baseDir, v.baseExe), "/home/pilot/AVIORA/simcoreo.exe");
    EXPECT_EQ(v.packFile, "packs.txt");
}

TEST(AvclntSheetValues, GameBrowserStartsBesideTheDefaultGameFolder) {
    EXPECT_EQ(gameBrowseFolder("/home/pilot"), "/home/pilot");
    EXPECT_EQ(gameBrowseFolder(""), ".");
}

} // namespace
} // namespace av::avclnt

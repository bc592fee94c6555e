/*
 * Checks how the monitor's settings travel between a Settings value and its ini file. Loading
 * starts from the defaults for a given home folder and takes over what the file holds; saving
 * writes just the keys that belong to the named moment, such as the sheet's OK or the closing of a
 * window. The tests compare whole files byte for byte to fix the order of sections and keys, and
 * whole Settings values to show that nothing is lost on the way back. The last one checks the
 * table of keys itself.
 */
#include "client_monitor/settings/core/avclnt_settings.h"

#include "tests/common/temp_folder.h"
#include "tests/support/linux_only.h"

#include <gtest/gtest.h>

#include <string>

namespace av::avclnt {
namespace {

using test::readBytes;
using test::TempFolder;
using test::writeBytes;

// Passed in instead of being taken from the machine, so the default game folder is the same
// wherever the tests run.
constexpr const char* kHome = "/home/pilot";

// Every value changed from its default.
Settings changedSettings() {
    // Starts from the defaults and moves each value away from them. A field that saving or loading
    // forgets then comes back with its default and breaks the round trip, so a new setting needs a
    // changed value here too.
    Settings s = defaultSettings(kHome);
    s.startUp = false;
    s.useIP = 2;
    s.port = 7916;
    s.checksum = false;
    s.closeError = true;
    s.commnadStart = "/usr/bin/voice-chat --quiet";
    s.packFile = "Packs/list.txt";
    s.baseDir = "/srv/AVIORA";
    s.baseExe = "/simcoreo.exe";
    s.previous = {"Main", "pilot%RANDOM", "game.example", "/srv/AVIORA/simcore.exe", 7917};
    s.startChat = true;
    s.chatLog = true;
    s.trayMinimize = true;
    s.topMost = true;
    // The negative position is deliberate test data: a window may lie partly off the left edge,
    // and the sign has to survive the file.
    s.mainWindow = {-10, 20, 800, 600};
    s.closeErrorInterval = 250;
    // The values go by position, so they follow the order of the fields. The single false is
    // displaySelf, whose default is true; the other switches are off by default.
    s.playerList = {true,          false,       true, "login.wav", "lock.wav",
                    "missile.wav", "overg.wav", true, 1000};
    s.chatWindow = {1, 2, 300, 200};
    s.wine = {"/opt/wine-8/bin/wine", "/home/pilot/.wine-aviora"};
    return s;
}

TEST(AvclntSettings, WithoutAFileEveryDefaultApplies) {
    AV_LINUX_ONLY("the default game folder under a Linux home folder, joined with '/'");
    TempFolder dir;
    // The file does not exist, which is no error: loading simply yields the defaults.
    const Settings s = loadSettings(Profile(dir / "Avclnt.ini"), kHome);
    // The comparison covers every field but both sides come from the same source, so the literal
    // values below are needed to notice a default that has changed.
    EXPECT_EQ(s, defaultSettings(kHome));
    EXPECT_TRUE(s.startUp); // monitoring starts with the program
    EXPECT_EQ(s.useIP, 0);
    EXPECT_EQ(s.port, 7915);
    EXPECT_TRUE(s.checksum);
    EXPECT_FALSE(s.closeError);
    EXPECT_EQ(s.commnadStart, "");
    EXPECT_EQ(s.packFile, "Packlist.txt");
    EXPECT_EQ(s.baseDir, "/home/pilot/AVIORA");
    EXPECT_EQ(s.baseExe, "/simcore.exe");
    EXPECT_EQ(s.previous, PreviousStart{});
    EXPECT_EQ(s.previous.port, 0);
    EXPECT_FALSE(s.startChat);
    EXPECT_FALSE(s.chatLog);
    EXPECT_FALSE(s.trayMinimize);
    EXPECT_FALSE(s.topMost);
    EXPECT_EQ(s.mainWindow, (WindowPlacement{100, 100, 488, 329}));
    EXPECT_EQ(s.closeErrorInterval, 500);
    EXPECT_FALSE(s.playerList.sortIcon);
    EXPECT_TRUE(s.playerList.displaySelf); // the own aircraft is listed
    EXPECT_FALSE(s.playerList.sound);
    EXPECT_FALSE(s.playerList.showMaxGravity);
    EXPECT_EQ(s.playerList.redrawInterval, 500);
    EXPECT_EQ(s.playerList.overG, "");
    EXPECT_EQ(s.chatWindow, (WindowPlacement{110, 110, 488, 329}));
    EXPECT_EQ(s.wine, (WineSettings{"wine", ""})); // found on PATH, Wine's own prefix
    // Loading must only read; it may not leave a file behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "Avclnt.ini"));
}

TEST(AvclntSettings, SheetSaveWritesItsKeysInOrder) {
    AV_LINUX_ONLY("the default game folder under a Linux home folder, joined with '/'");
    TempFolder dir;
    Profile profile(dir / "Avclnt.ini");
    // The file is new, so its content is exactly what this moment writes, defaults included. The
    // placements, the previous start and CloseErrorInterval belong to other moments and are
    // absent.
    ASSERT_TRUE(saveSettings(profile, defaultSettings(kHome), kOnSheet));
    // The keys do not follow the fields' grouping: Sound and SoundFile stand under [ProgramData],
    // while the other three sound files have the section [Sound].
    EXPECT_EQ(readBytes(dir / "Avclnt.ini"), "[ProgramData]\r\n"
                                             "StartUp=1\r\n"
                                             "UseIP=0\r\n"
                                             "Port=7915\r\n"
                                             "Checksum=1\r\n"
                                             "CloseError=0\r\n"
                                             "CommnadStart=\r\n"
                                             "PackFile=Packlist.txt\r\n"
                                             "BaseDir=/home/pilot/AVIORA\r\n"
                                             "BaseExe=/simcore.exe\r\n"
                                             "Sound=0\r\n"
                                             "SoundFile=\r\n"
                                             "[DialogData]\r\n"
                                             "StartChat=0\r\n"
                                             "ChatLog=0\r\n"
                                             "TopMost=0\r\n"
                                             "TrayMinimize=0\r\n"
                                             "SortIcon=0\r\n"
                                             "DisplaySelf=1\r\n"
                                             "ShowMaxGravity=0\r\n"
                                             "RedrawInterval=500\r\n"
                                             "[Sound]\r\n"
                                             "Lockon=\r\n"
                                             "Missile=\r\n"
                                             "OverG=\r\n"
                                             "[Wine]\r\n"
                                             "Command=wine\r\n"
                                             "Prefix=\r\n");
}

TEST(AvclntSettings, EachMomentWritesOnlyItsOwnKeys) {
    TempFolder dir;
    Profile profile(dir / "Avclnt.ini");
    const Settings s = changedSettings();
    // Changed values are used throughout, yet only the placement and the interval may appear, as
    // the other fields are not this moment's to write.
    ASSERT_TRUE(saveSettings(profile, s, kOnMainWindowClosed));
    EXPECT_EQ(readBytes(dir / "Avclnt.ini"), "[DialogData]\r\n"
                                             "Left=-10\r\n"
                                             "Top=20\r\n"
                                             "Width=800\r\n"
                                             "Height=600\r\n"
                                             "CloseErrorInterval=250\r\n");
    // The next two moments add to the same file. A new section goes to the end, so the sections
    // stand in the order in which they were first written and what was there before is left as it
    // was.
    ASSERT_TRUE(saveSettings(profile, s, kOnExit));
    ASSERT_TRUE(saveSettings(profile, s, kOnChatWindowClosed));
    EXPECT_EQ(readBytes(dir / "Avclnt.ini"), "[DialogData]\r\n"
                                             "Left=-10\r\n"
                                             "Top=20\r\n"
                                             "Width=800\r\n"
                                             "Height=600\r\n"
                                             "CloseErrorInterval=250\r\n"
                                             "[ProgramData]\r\n"
                                             "PrevServer=Main\r\n"
                                             "PrevUser=pilot%RANDOM\r\n"
                                             "PrevHost=game.example\r\n"
                                             "PrevPath=/srv/AVIORA/simcore.exe\r\n"
                                             "PrevPort=7917\r\n"
                                             "[ChatDialog]\r\n"
                                             "Left=1\r\n"
                                             "Top=2\r\n"
                                             "Width=300\r\n"
                                             "Height=200\r\n");
    // Left, Top, Width and Height exist in two sections. The chat window must get 1, 2, 300, 200
    // from its own and not the main window's -10, 20, 800, 600.
    EXPECT_EQ(loadSettings(profile, kHome).chatWindow, (WindowPlacement{1, 2, 300, 200}));
}

TEST(AvclntSettings, AllMomentsTogetherRoundTrip) {
    TempFolder dir;
    Profile profile(dir / "Avclnt.ini");
    const Settings s = changedSettings();
    ASSERT_TRUE(saveSettings(profile, s, kOnSheet));
    ASSERT_TRUE(saveSettings(profile, s, kOnMainWindowClosed));
    ASSERT_TRUE(saveSettings(profile, s, kOnExit));
    ASSERT_TRUE(saveSettings(profile, s, kOnChatWindowClosed));
    // The four moments together have to cover every field; one that belongs to none of them would
    // come back with its default.
    EXPECT_EQ(loadSettings(profile, kHome), s);

    // The moments do not disturb each other's keys.
    Settings again = s;
    // Only the placement is changed and only its moment is saved, so an equal result means that
    // the keys of the other three kept their values.
    again.mainWindow = {5, 6, 7, 8};
    ASSERT_TRUE(saveSettings(profile, again, kOnMainWindowClosed));
    EXPECT_EQ(loadSettings(profile, kHome), again);
}

TEST(AvclntSettings, HandEditedValuesSurviveASheetSave) {
    TempFolder dir;
    const auto file = dir / "Avclnt.ini";
    // Plain line feeds, as an editor may leave them, and entries that have no setting: ListCtrl in
    // a known section and a whole section named Other.
    writeBytes(file, "[Sound]\nOverG=x.wav\n[DialogData]\nRedrawInterval=250\n"
                     "ListCtrl=ABCD\n[Other]\nKey=1\n");
    Profile profile(file);
    // The load has to come before the save. The sheet's save also writes OverG and RedrawInterval,
    // so they survive because they were read into s first.
    Settings s = loadSettings(profile, kHome);
    EXPECT_EQ(s.playerList.overG, "x.wav");
    EXPECT_EQ(s.playerList.redrawInterval, 250);
    s.playerList.displaySelf = false; // what the sheet changes
    ASSERT_TRUE(saveSettings(profile, s, kOnSheet));
    const Settings back = loadSettings(profile, kHome);
    EXPECT_EQ(back.playerList.overG, "x.wav");
    EXPECT_EQ(back.playerList.redrawInterval, 250);
    EXPECT_FALSE(back.playerList.displaySelf);
    // These two are kept for another reason: they are in no Settings field, and saving leaves keys
    // it does not know in place.
    EXPECT_EQ(profile.getString("DialogData", "ListCtrl", ""), "ABCD");
    EXPECT_EQ(profile.getInt("Other", "Key", 0), 1);
}

TEST(AvclntSettings, PortKeepsItsLow16Bits) {
    TempFolder dir;
    const auto file = dir / "Avclnt.ini";
    const struct {
        const char* text;
        std::uint16_t port;
    } cases[] = {{"0", 0}, {"65535", 65535}, {"65536", 0}, {"70000", 4464}, {"-1", 65535}};
    for (const auto& c : cases) {
        writeBytes(file, std::string("[ProgramData]\r\nPort=") + c.text + "\r\n");
        // The profile is made anew after each write, so that a case cannot be answered from what
        // an earlier one read.
        EXPECT_EQ(loadSettings(Profile(file), kHome).port, c.port) << c.text;
    }
}

TEST(AvclntSettings, EachKeyIsBoundOnceAndThePortIsTheGames) {
    for (std::size_t i = 0; i < kSettingFields.size(); ++i) {
        // Starting at i + 1 compares each pair once and no entry with itself. Section and key must
        // both match to count as a clash, so the same key may stand in two sections, as Left does.
        for (std::size_t j = i + 1; j < kSettingFields.size(); ++j) {
            EXPECT_FALSE(kSettingFields[i].section == kSettingFields[j].section &&
                         kSettingFields[i].key == kSettingFields[j].key)
                << kSettingFields[i].section << " " << kSettingFields[i].key;
        }
    }
    // The default port and the default list settings can each be had in two ways, which must
    // agree.
    EXPECT_EQ(defaultSettings(kHome).port, kDefaultPort);
    EXPECT_EQ(defaultPlayerListSettings(), defaultSettings(kHome).playerList);
    // A default-made Settings is no source of defaults: a key left out of the table shows.
    EXPECT_NE(Settings{}, defaultSettings(kHome));
}

} // namespace
} // namespace av::avclnt

#include "server_monitor/settings/core/avmoni_settings.h"

#include "tests/common/temp_folder.h"
#include "tests/support/linux_only.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace av::avmoni {
namespace {

using test::readBytes;
using test::TempFolder;
using test::writeBytes;

constexpr const char* kHome = "/home/pilot";

TEST(AvmoniSettings, WithoutAFileEveryDefaultApplies) {
    AV_LINUX_ONLY("the default game folder under a Linux home folder, joined with '/'");
    TempFolder dir;
    const Profile profile(dir / "Avmoni.ini");
    const ProgramData d = loadProgramData(profile, kHome);
    EXPECT_EQ(d, defaultProgramData(kHome));
    EXPECT_EQ(d.folderPath, "/home/pilot/AVIORA");
    EXPECT_EQ(d.exeType, 1);
    EXPECT_EQ(d.handleName, "USERNAME");
    EXPECT_EQ(d.port, 7915);
    EXPECT_TRUE(d.schedule.empty());
    EXPECT_TRUE(d.resetSchedule.empty());
    EXPECT_EQ(d.rebootIntervalSec, 36000);
    EXPECT_EQ(d.resetIntervalSec, 36000);
    EXPECT_EQ(d.enduranceInterval, 300);
    EXPECT_EQ(d.interfaceNumber, 0);
    EXPECT_TRUE(d.closeErrorDialog);
    EXPECT_FALSE(d.startUp);
    EXPECT_TRUE(d.resolveName);
    EXPECT_FALSE(d.chatLog);
    EXPECT_TRUE(d.checksum);
    EXPECT_TRUE(d.cheatCheck);
    EXPECT_FALSE(d.checkRunning);
    EXPECT_FALSE(d.minimizeAV);
    EXPECT_EQ(d.packFile, "Packlist.txt");

    EXPECT_EQ(loadLogPageSettings(profile), defaultLogPageSettings());
    EXPECT_EQ(loadLogPageSettings(profile).listLine, 200);
    const MainDialogSettings m = loadMainDialogSettings(profile);
    EXPECT_EQ(m, defaultMainDialogSettings());
    EXPECT_EQ(m.left, 100);
    EXPECT_EQ(m.width, 488);
    EXPECT_EQ(m.height, 329);
    EXPECT_EQ(m.closeInterval, 800);
    EXPECT_EQ(m.windowTextInterval, 1000);
    EXPECT_EQ(m.checkRunningInterval, 3000);
    EXPECT_FALSE(m.glimit);
    EXPECT_EQ(loadBanGravitySettings(profile), defaultBanGravitySettings());
    EXPECT_EQ(loadAvVersion(profile), 20080220);

    // Reading never creates the file.
    EXPECT_FALSE(std::filesystem::exists(dir / "Avmoni.ini"));
}

TEST(AvmoniSettings, GameFolderDefaultFollowsTheHomeFolder) {
    AV_LINUX_ONLY("the default game folder under a Linux home folder, joined with '/'");
    EXPECT_EQ(defaultGameFolder("/home/pilot"), "/home/pilot/AVIORA");
    EXPECT_EQ(defaultGameFolder("/home/pilot/"), "/home/pilot/AVIORA");
    EXPECT_EQ(defaultGameFolder(""), "AVIORA");
}

TEST(AvmoniSettings, SavesProgramDataInTableOrder) {
    AV_LINUX_ONLY("the default game folder under a Linux home folder, joined with '/'");
    TempFolder dir;
    Profile profile(dir / "Avmoni.ini");
    ProgramData d = defaultProgramData(kHome);
    d.schedule = parseTimeList("5:00|17:30|");
    ASSERT_TRUE(saveProgramData(profile, d));
    EXPECT_EQ(readBytes(dir / "Avmoni.ini"), "[ProgramData]\r\n"
                                             "FolderPath=/home/pilot/AVIORA\r\n"
                                             "ExeType=1\r\n"
                                             "HandleName=USERNAME\r\n"
                                             "Port=7915\r\n"
                                             "Schedule=5:00|17:30|\r\n"
                                             "ResetSchedule=\r\n"
                                             "RebootAtInterval=0\r\n"
                                             "ResetAtInterval=0\r\n"
                                             "RebootIntervalSec=36000\r\n"
                                             "ResetIntervalSec=36000\r\n"
                                             "Endurance=0\r\n"
                                             "Intercept=0\r\n"
                                             "Airsupport=0\r\n"
                                             "EnduranceInterval=300\r\n"
                                             "InterceptInterval=300\r\n"
                                             "AirsupportInterval=300\r\n"
                                             "InterfaceNumber=0\r\n"
                                             "CloseErrorDialog=1\r\n"
                                             "StartUp=0\r\n"
                                             "ResolveName=1\r\n"
                                             "ChatLog=0\r\n"
                                             "Checksum=1\r\n"
                                             "CheatCheck=1\r\n"
                                             "CheckRunning=0\r\n"
                                             "MinimizeAV=0\r\n"
                                             "PackFile=Packlist.txt\r\n");
}

TEST(AvmoniSettings, ProgramDataRoundTrips) {
    TempFolder dir;
    Profile profile(dir / "Avmoni.ini");
    ProgramData d;
    d.folderPath = "/srv/games/AVIORA 2";
    d.exeType = 3;
    d.handleName = "Server One";
    d.port = 7916;
    d.schedule = parseTimeList("0:00|6:05|23:59|");
    d.resetSchedule = parseTimeList("12:30|");
    d.rebootAtInterval = true;
    d.resetAtInterval = true;
    d.rebootIntervalSec = 7200;
    d.resetIntervalSec = 1800;
    d.endurance = true;
    d.intercept = true;
    d.airsupport = true;
    d.enduranceInterval = 60;
    d.interceptInterval = 120;
    d.airsupportInterval = 180;
    d.interfaceNumber = 2;
    d.closeErrorDialog = false;
    d.startUp = true;
    d.resolveName = false;
    d.chatLog = true;
    d.checksum = false;
    d.cheatCheck = false;
    d.checkRunning = true;
    d.minimizeAV = true;
    d.packFile = "Packs/mine.txt";
    ASSERT_TRUE(saveProgramData(profile, d));
    EXPECT_EQ(loadProgramData(profile, kHome), d);

    // Saving again over the file keeps one line per key and the same order.
    const std::string first = readBytes(dir / "Avmoni.ini");
    ASSERT_TRUE(saveProgramData(profile, d));
    EXPECT_EQ(readBytes(dir / "Avmoni.ini"), first);
}

TEST(AvmoniSettings, OutOfRangeIndicesAndPorts) {
    struct Case {
        const char* exeType;
        const char* interfaceNumber;
        const char* port;
        int wantExeType;
        int wantInterface;
        std::uint16_t wantPort;
    };
    const Case cases[] = {
        {"0", "3", "1", 0, 3, 1},           {"3", "0", "65535", 3, 0, 65535},
        {"4", "4", "65536", 1, 3, 0},    // exe type falls back to 1, interface clamped
        {"-1", "-1", "-1", 1, 0, 65535}, // port keeps its low 16 bits
        {"99", "100", "70000", 1, 3, 4464}, {"2x", "1y", "7916abc", 2, 1, 7916},
        {"abc", "abc", "abc", 0, 0, 0}, // no digits read as 0
    };
    TempFolder dir;
    const auto file = dir / "Avmoni.ini";
    for (const auto& c : cases) {
        writeBytes(file, std::string("[ProgramData]\r\nExeType=") + c.exeType +
                             "\r\nInterfaceNumber=" + c.interfaceNumber + "\r\nPort=" + c.port +
                             "\r\n");
        const ProgramData d = loadProgramData(Profile(file), kHome);
        EXPECT_EQ(d.exeType, c.wantExeType) << c.exeType;
        EXPECT_EQ(d.interfaceNumber, c.wantInterface) << c.interfaceNumber;
        EXPECT_EQ(d.port, c.wantPort) << c.port;
    }
}

TEST(AvmoniSettings, TimeListsReadAsTheScheduleSeesThem) {
    TempFolder dir;
    const auto file = dir / "Avmoni.ini";
    std::string many;
    for (int i = 0; i < 30; ++i)
        many += "1:" + std::to_string(i) + "|";
    writeBytes(file, "[ProgramData]\nSchedule=|\nResetSchedule=" + many + "\n");
    ProgramData d = loadProgramData(Profile(file), kHome);
    EXPECT_TRUE(d.schedule.empty());
    ASSERT_EQ(d.resetSchedule.size(), 24u);
    EXPECT_EQ(d.resetSchedule[23], (TimeOfDay{1, 23}));

    writeBytes(file, "[ProgramData]\nSchedule=\nResetSchedule=25:70|\n");
    d = loadProgramData(Profile(file), kHome);
    EXPECT_TRUE(d.schedule.empty());
    ASSERT_EQ(d.resetSchedule.size(), 1u);
    EXPECT_EQ(d.resetSchedule[0], (TimeOfDay{2, 10}));
}

TEST(AvmoniSettings, OtherSectionsKeepTheirOwnersKeys) {
    TempFolder dir;
    Profile profile(dir / "Avmoni.ini");
    // What a first exit writes into a missing file.
    ASSERT_TRUE(saveMainDialogSettings(profile, defaultMainDialogSettings()));
    ASSERT_TRUE(saveLogPageSettings(profile, defaultLogPageSettings()));
    ASSERT_TRUE(saveAvVersion(profile, loadAvVersion(profile)));
    EXPECT_EQ(readBytes(dir / "Avmoni.ini"), "[Position]\r\n"
                                             "Left=100\r\n"
                                             "Top=100\r\n"
                                             "Width=488\r\n"
                                             "Height=329\r\n"
                                             "[AvmoniDlg]\r\n"
                                             "CloseInterval=800\r\n"
                                             "WindowTextInterval=1000\r\n"
                                             "CheckRunningInterval=3000\r\n"
                                             "Glimit=0\r\n"
                                             "[ProgramData]\r\n"
                                             "DisplayLogin=1\r\n"
                                             "DisplayJoin=1\r\n"
                                             "CreateLogfile=1\r\n"
                                             "ListLine=200\r\n"
                                             "[Avconnect]\r\n"
                                             "AvVersion=20080220\r\n");

    const MainDialogSettings m{-5, 20, 640, 480, 1500, 900, 2000, true};
    const LogPageSettings l{false, true, false, 3};
    ASSERT_TRUE(saveMainDialogSettings(profile, m));
    ASSERT_TRUE(saveLogPageSettings(profile, l));
    EXPECT_EQ(loadMainDialogSettings(profile), m);
    EXPECT_EQ(loadLogPageSettings(profile), l);

    // A version of 0 leaves the stored one alone.
    ASSERT_TRUE(saveAvVersion(profile, 20090101));
    ASSERT_TRUE(saveAvVersion(profile, 0));
    EXPECT_EQ(loadAvVersion(profile), 20090101);

    // ProgramData saved later joins the log page's keys in their section.
    ASSERT_TRUE(saveProgramData(profile, defaultProgramData(kHome)));
    EXPECT_EQ(loadLogPageSettings(profile), l);
    EXPECT_EQ(loadProgramData(profile, kHome), defaultProgramData(kHome));
}

TEST(AvmoniSettings, GravityLimitsAreDecimalTexts) {
    TempFolder dir;
    Profile profile(dir / "Avmoni.ini");
    ASSERT_TRUE(saveBanGravitySettings(profile, {7.5, -3.0, 250}));
    EXPECT_EQ(readBytes(dir / "Avmoni.ini"),
              "[BanGravity]\r\nMax=7.5\r\nMin=-3\r\nInterval=250\r\n");
    EXPECT_EQ(loadBanGravitySettings(profile), (BanGravitySettings{7.5, -3.0, 250}));

    struct Case {
        const char* text;
        double value;
    };
    const Case reads[] = {
        {"0.0", 0.0}, {"7.5", 7.5},   {"+8", 8.0},  {"-3.25", -3.25}, {"9.5G", 9.5},
        {".5", 0.5},  {"1e1", 10.0},  {"abc", 0.0}, {"", 0.0},        {"nan", 0.0},
        {"inf", 0.0}, {"1e999", 0.0}, {"+-1", 0.0}, {"  4", 4.0},
    };
    for (const auto& c : reads)
        EXPECT_EQ(parseGravityLimit(c.text), c.value) << c.text;

    struct Write {
        double value;
        const char* text;
    };
    const Write writes[] = {
        {0.0, "0"},  {7.5, "7.5"}, {-3.0, "-3"}, {8.125, "8.125"}, {1234567.0, "1.23457e+06"},
        {0.1, "0.1"}};
    for (const auto& w : writes)
        EXPECT_EQ(formatGravityLimit(w.value), w.text) << w.value;
}

} // namespace
} // namespace av::avmoni

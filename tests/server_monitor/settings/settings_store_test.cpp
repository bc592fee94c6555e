/*
 * Pins the exact bytes the settings store writes, for a full save, for a first run with defaults
 * and for each of the four moments at which part of the settings is saved. A store is loaded from
 * a temporary folder, changed through its setters, saved with a set of moments, and the file is
 * compared with the text constants below. Since load() and save() share tables that bind a section
 * and key to a member, a last test checks those tables for duplicates. A new or moved key
 * therefore means changing the constants and the key count together.
 */
#include "server_monitor/settings/core/settings_store.h"

#include "tests/common/temp_folder.h"
#include "tests/support/linux_only.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace av::avmoni {
namespace {

using test::readBytes;
using test::TempFolder;

// What setEverySection() followed by a save at every moment leaves in an empty folder. The log
// page's four keys, DisplayLogin to ListLine, end the [ProgramData] section although another table
// owns them. Members that the helper leaves alone appear with their defaults, such as Top=100 and
// Width=488.
constexpr const char* kEverySection = "[ProgramData]\r\n"
                                      "FolderPath=/srv/AVIORA\r\n"
                                      "ExeType=2\r\n"
                                      "HandleName=Host\r\n"
                                      "Port=7920\r\n"
                                      "Schedule=5:00|17:30|\r\n"
                                      "ResetSchedule=12:00|\r\n"
                                      "RebootAtInterval=1\r\n"
                                      "ResetAtInterval=0\r\n"
                                      "RebootIntervalSec=7200\r\n"
                                      "ResetIntervalSec=36000\r\n"
                                      "Endurance=1\r\n"
                                      "Intercept=0\r\n"
                                      "Airsupport=0\r\n"
                                      "EnduranceInterval=300\r\n"
                                      "InterceptInterval=600\r\n"
                                      "AirsupportInterval=300\r\n"
                                      "InterfaceNumber=1\r\n"
                                      "CloseErrorDialog=1\r\n"
                                      "StartUp=0\r\n"
                                      "ResolveName=1\r\n"
                                      "ChatLog=1\r\n"
                                      "Checksum=1\r\n"
                                      "CheatCheck=1\r\n"
                                      "CheckRunning=0\r\n"
                                      "MinimizeAV=0\r\n"
                                      "PackFile=packs.txt\r\n"
                                      "DisplayLogin=1\r\n"
                                      "DisplayJoin=0\r\n"
                                      "CreateLogfile=1\r\n"
                                      "ListLine=50\r\n"
                                      "[Position]\r\n"
                                      "Left=12\r\n"
                                      "Top=100\r\n"
                                      "Width=488\r\n"
                                      "Height=400\r\n"
                                      "[AvmoniDlg]\r\n"
                                      "CloseInterval=900\r\n"
                                      "WindowTextInterval=1000\r\n"
                                      "CheckRunningInterval=3000\r\n"
                                      "Glimit=1\r\n"
                                      "[BanGravity]\r\n"
                                      "Max=9.5\r\n"
                                      "Min=-4\r\n"
                                      "Interval=250\r\n"
                                      "[Avconnect]\r\n"
                                      "AvVersion=20090101\r\n"
                                      "[ServerHost]\r\n"
                                      "CrashLoopBreaker=1\r\n"
                                      "CrashLoopRestarts=3\r\n"
                                      "CrashLoopMinutes=10\r\n"
                                      "RestartCountdown=1\r\n"
                                      "CountdownText=あと%t\r\n"
                                      "[Status]\r\n"
                                      "Listen=9100\r\n"
                                      "Token=secret\r\n"
                                      "Webhook=https://alerts.example/hook\r\n"
                                      "[Wine]\r\n"
                                      "Command=/opt/wine/bin/wine\r\n"
                                      "Prefix=/srv/prefix\r\n";

// The 41 keys of kEverySection that the settings sheet saves. Left out are the log page's four
// keys, the window position, WindowTextInterval, CheckRunningInterval and AvVersion. The four
// moments' keys add up to 41 + 4 + 8 + 1 = 54, two more than the file's 52, because CloseInterval
// and Glimit are saved both here and on exit.
constexpr const char* kSheetKeys = "[ProgramData]\r\n"
                                   "FolderPath=/srv/AVIORA\r\n"
                                   "ExeType=2\r\n"
                                   "HandleName=Host\r\n"
                                   "Port=7920\r\n"
                                   "Schedule=5:00|17:30|\r\n"
                                   "ResetSchedule=12:00|\r\n"
                                   "RebootAtInterval=1\r\n"
                                   "ResetAtInterval=0\r\n"
                                   "RebootIntervalSec=7200\r\n"
                                   "ResetIntervalSec=36000\r\n"
                                   "Endurance=1\r\n"
                                   "Intercept=0\r\n"
                                   "Airsupport=0\r\n"
                                   "EnduranceInterval=300\r\n"
                                   "InterceptInterval=600\r\n"
                                   "AirsupportInterval=300\r\n"
                                   "InterfaceNumber=1\r\n"
                                   "CloseErrorDialog=1\r\n"
                                   "StartUp=0\r\n"
                                   "ResolveName=1\r\n"
                                   "ChatLog=1\r\n"
                                   "Checksum=1\r\n"
                                   "CheatCheck=1\r\n"
                                   "CheckRunning=0\r\n"
                                   "MinimizeAV=0\r\n"
                                   "PackFile=packs.txt\r\n"
                                   "[AvmoniDlg]\r\n"
                                   "CloseInterval=900\r\n"
                                   "Glimit=1\r\n"
                                   "[BanGravity]\r\n"
                                   "Max=9.5\r\n"
                                   "Min=-4\r\n"
                                   "Interval=250\r\n"
                                   "[ServerHost]\r\n"
                                   "CrashLoopBreaker=1\r\n"
                                   "CrashLoopRestarts=3\r\n"
                                   "CrashLoopMinutes=10\r\n"
                                   "RestartCountdown=1\r\n"
                                   "CountdownText=あと%t\r\n"
                                   "[Status]\r\n"
                                   "Listen=9100\r\n"
                                   "Token=secret\r\n"
                                   "Webhook=https://alerts.example/hook\r\n"
                                   "[Wine]\r\n"
                                   "Command=/opt/wine/bin/wine\r\n"
                                   "Prefix=/srv/prefix\r\n";
// The window's place and size are saved by this moment alone; a save on exit does not include
// them.
constexpr const char* kWindowKeys = "[Position]\r\n"
                                    "Left=12\r\n"
                                    "Top=100\r\n"
                                    "Width=488\r\n"
                                    "Height=400\r\n";
// [AvmoniDlg] stands before [ProgramData] here, unlike in the full file. A section is created when
// its first key is written, and save() writes the dialog's keys ahead of the log page's. In a full
// save [ProgramData] already exists by then, so the log page's keys join its end.
constexpr const char* kExitKeys = "[AvmoniDlg]\r\n"
                                  "CloseInterval=900\r\n"
                                  "WindowTextInterval=1000\r\n"
                                  "CheckRunningInterval=3000\r\n"
                                  "Glimit=1\r\n"
                                  "[ProgramData]\r\n"
                                  "DisplayLogin=1\r\n"
                                  "DisplayJoin=0\r\n"
                                  "CreateLogfile=1\r\n"
                                  "ListLine=50\r\n";
// One key only: closing the client must not write out other settings that may have changed in
// memory.
constexpr const char* kClientKeys = "[Avconnect]\r\n"
                                    "AvVersion=20090101\r\n";

// A full save with nothing set. Empty values are written as well, as in "Schedule=" and "Token=",
// so a new file shows every key that can be edited. FolderPath is built from the home folder
// handed to the store's constructor.
constexpr const char* kDefaults = "[ProgramData]\r\n"
                                  "FolderPath=/home/op/AVIORA\r\n"
                                  "ExeType=1\r\n"
                                  "HandleName=USERNAME\r\n"
                                  "Port=7915\r\n"
                                  "Schedule=\r\n"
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
                                  "PackFile=Packlist.txt\r\n"
                                  "DisplayLogin=1\r\n"
                                  "DisplayJoin=1\r\n"
                                  "CreateLogfile=1\r\n"
                                  "ListLine=200\r\n"
                                  "[Position]\r\n"
                                  "Left=100\r\n"
                                  "Top=100\r\n"
                                  "Width=488\r\n"
                                  "Height=329\r\n"
                                  "[AvmoniDlg]\r\n"
                                  "CloseInterval=800\r\n"
                                  "WindowTextInterval=1000\r\n"
                                  "CheckRunningInterval=3000\r\n"
                                  "Glimit=0\r\n"
                                  "[BanGravity]\r\n"
                                  "Max=0\r\n"
                                  "Min=0\r\n"
                                  "Interval=0\r\n"
                                  "[Avconnect]\r\n"
                                  "AvVersion=20080220\r\n"
                                  "[ServerHost]\r\n"
                                  "CrashLoopBreaker=1\r\n"
                                  "CrashLoopRestarts=5\r\n"
                                  "CrashLoopMinutes=10\r\n"
                                  "RestartCountdown=1\r\n"
                                  "CountdownText=サーバー再起動まであと%tです\r\n"
                                  "[Status]\r\n"
                                  "Listen=\r\n"
                                  "Token=\r\n"
                                  "Webhook=\r\n"
                                  "[Wine]\r\n"
                                  "Command=wine\r\n"
                                  "Prefix=\r\n";

// Every section with a value of its own, so that a key read or written from the wrong member
// shows.
void setEverySection(SettingsStore& store) {
    // Each group is fetched, changed in part and set again, so members not named here keep what
    // load() gave them.
    ProgramData data = store.programData();
    data.folderPath = "/srv/AVIORA";
    data.exeType = 2;
    data.handleName = "Host";
    data.port = 7920;
    data.schedule = parseTimeList("5:00|17:30|");
    data.resetSchedule = parseTimeList("12:00|");
    // Only the reboot half of the pair is changed: RebootAtInterval=1 stands against
    // ResetAtInterval=0, and 7200 against 36000. Swapped bindings would show in the bytes.
    data.rebootAtInterval = true;
    data.rebootIntervalSec = 7200;
    data.endurance = true;
    data.interceptInterval = 600;
    data.interfaceNumber = 1;
    data.chatLog = true;
    data.packFile = "packs.txt";
    store.setProgramData(data);
    LogPageSettings logPage = store.logPage();
    // DisplayLogin stays on, so the two display flags differ and cannot be exchanged unseen.
    logPage.displayJoin = false;
    logPage.listLine = 50;
    store.setLogPage(logPage);
    MainDialogSettings dialog = store.mainDialog();
    // Left becomes 12 while Top stays 100, since both default to 100 and a mix-up between them
    // would otherwise go unnoticed.
    dialog.left = 12;
    dialog.height = 400;
    dialog.closeInterval = 900;
    dialog.glimit = true;
    store.setMainDialog(dialog);
    // The order is upper limit, lower limit, interval. The whole number -4.0 is written as "-4",
    // without a decimal part.
    store.setBanGravity({9.5, -4.0, 250});
    store.setAvVersion(20090101);
    ServerHostSettings host = store.serverHost();
    host.crashLoopRestarts = 3;
    host.countdownText = "あと%t";
    store.setServerHost(host);
    // Positional: listen, token, webhook. All three are text, so the compiler would accept them in
    // a wrong order, and only the comparison with the file would tell.
    store.setStatus({"9100", "secret", "https://alerts.example/hook"});
    store.setWine({"/opt/wine/bin/wine", "/srv/prefix"});
}

// The file a store writes anew: each section's keys in the order of its table, the sections in
// the order of save(). A change of either changes the bytes of every new file.
TEST(AvmoniSettingsStore, AFileWrittenAnewHoldsEverySectionInItsOrder) {
    TempFolder dir;
    const auto file = dir / "Avmoni.ini";
    SettingsStore store(file, "/home/op");
    // No file has been written yet, and load() must still return true: a missing file means
    // defaults, not a failure.
    ASSERT_TRUE(store.load());
    setEverySection(store);
    ASSERT_TRUE(store.save(kEveryMoment));
    const std::string everything = readBytes(file);
    EXPECT_EQ(everything, kEverySection);

    // A second store begins with its own defaults, so equal groups prove that the values came out
    // of the file. The byte comparison above covers writing only; this one catches a key read into
    // the wrong member.
    SettingsStore again(file, "/home/op");
    ASSERT_TRUE(again.load());
    EXPECT_EQ(again.programData(), store.programData());
    EXPECT_EQ(again.logPage(), store.logPage());
    EXPECT_EQ(again.mainDialog(), store.mainDialog());
    EXPECT_EQ(again.banGravity(), store.banGravity());
    EXPECT_EQ(again.avVersion(), store.avVersion());
    EXPECT_EQ(again.serverHost(), store.serverHost());
    EXPECT_EQ(again.status(), store.status());
    EXPECT_EQ(again.wine(), store.wine());
    // Numbers, times and text must be written in the form in which they were read, and existing
    // keys replaced where they stand. Otherwise the file would change at each save without any
    // edit.
    ASSERT_TRUE(again.save(kEveryMoment));
    EXPECT_EQ(readBytes(file), everything) << "saving what was read changes no byte";
}

TEST(AvmoniSettingsStore, EachMomentWritesItsOwnKeys) {
    // Each moment is paired with the only bytes it may write into an empty folder.
    const std::pair<SaveMoments, const char*> moments[] = {{kOnSheet, kSheetKeys},
                                                           {kOnWindowClose, kWindowKeys},
                                                           {kOnExit, kExitKeys},
                                                           {kOnClientClose, kClientKeys}};
    for (const auto& [moment, bytes] : moments) {
        // A new folder for each moment, because a save keeps what the file already holds: keys
        // left by an earlier moment would hide one that is missing or wrongly added.
        TempFolder dir;
        const auto file = dir / "Avmoni.ini";
        SettingsStore store(file, "/home/op");
        ASSERT_TRUE(store.load());
        // All groups are changed before each save, so a key that belongs to another moment would
        // turn up in the file with its changed value.
        setEverySection(store);
        ASSERT_TRUE(store.save(moment));
        EXPECT_EQ(readBytes(file), bytes) << moment;
    }
}

TEST(AvmoniSettingsStore, AFileOfDefaultsAsAFirstRunWritesIt) {
    AV_LINUX_ONLY("the default game folder under a Linux home folder, joined with '/'");
    TempFolder dir;
    const auto file = dir / "Avmoni.ini";
    SettingsStore store(file, "/home/op");
    // No setter is called between load and save, so the file shows the defaults of all the tables.
    // Changing any default changes kDefaults.
    ASSERT_TRUE(store.load());
    ASSERT_TRUE(store.save(kEveryMoment));
    EXPECT_EQ(readBytes(file), kDefaults);
}

// The sections' tables have several owners and some share [ProgramData]: a key bound twice
// would be read into two members and written twice.
TEST(AvmoniSettingsStore, EachKeyOfTheFileIsBoundOnce) {
    std::vector<std::pair<std::string_view, std::string_view>> keys;
    // Generic because the tables may differ in element type; only the section and key of each
    // entry are used.
    const auto add = [&keys](const auto& fields) {
        for (const auto& f : fields)
            keys.emplace_back(f.section, f.key);
    };
    add(kProgramDataFields);
    add(kLogPageFields);
    add(kMainDialogFields);
    add(kBanGravityFields);
    add(kAvconnectFields);
    add(kServerHostFields);
    add(kStatusFields);
    add(kWineFields);
    // Compares each entry with those after it, 52 * 51 / 2 = 1326 pairs. Section and key are
    // compared together, so the same key name may be used in two sections.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        for (std::size_t j = i + 1; j < keys.size(); ++j)
            EXPECT_NE(keys[i], keys[j]) << keys[i].first << " " << keys[i].second;
    }
    // The program data has 26 keys, the log page 4, the dialog 8, the gravity limits 3, the client
    // version 1, the server host 5, the status 3 and Wine 2, which makes 52. KeepDays of [History]
    // is not counted, as no save writes it. A table missing from the calls above would also make
    // this number wrong.
    EXPECT_EQ(keys.size(), 52u) << "the keys of a file written anew";
}

} // namespace
} // namespace av::avmoni

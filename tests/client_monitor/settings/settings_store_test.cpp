/*
 * Runs the settings store against a real Avclnt.ini in a temporary folder and compares the
 * resulting bytes. The store starts with the defaults, `load` lays the file's values over them,
 * and setters change only the values in memory. `save` then writes the keys belonging to the
 * moment it is given. Section handles work on the file directly, without a `load` or `save`. After
 * a failed load, both ways of writing are refused.
 */
#include "client_monitor/settings/core/settings_store.h"

#include "client_monitor/game_launch/core/server_list.h"
#include "tests/common/temp_folder.h"
#include "tests/support/linux_only.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace av::avclnt {
namespace {

using test::readBytes;
using test::TempFolder;
using test::writeBytes;

TEST(SettingsStore, LoadsOnceAndHoldsTheValuesInForce) {
    AV_LINUX_ONLY("the default game folder under a Linux home folder, joined with '/'");
    TempFolder dir;
    writeBytes(dir / "Avclnt.ini", "[ProgramData]\r\nPort=7916\r\n[ChatDialog]\r\nLeft=5\r\n");
    SettingsStore store(dir.path(), "/home/pilot");
    EXPECT_EQ(store.values(), defaultSettings("/home/pilot")); // before the load
    ASSERT_TRUE(store.load());
    EXPECT_EQ(store.values().port, 7916);
    EXPECT_EQ(store.values().chatWindow.left, 5);
    // The file names no game folder, so the default stays in force beside the loaded port.
    EXPECT_EQ(store.values().baseDir, "/home/pilot/AVIORA");

    // Read at start-up only: a later change of the file is not seen.
    writeBytes(dir / "Avclnt.ini", "[ProgramData]\r\nPort=8000\r\n");
    EXPECT_EQ(store.values().port, 7916);
}

TEST(SettingsStore, EachSaveWritesOnlyItsMomentsKeysFromTheValuesInForce) {
    TempFolder dir;
    SettingsStore store(dir.path(), "/home/pilot");
    store.setPrevious({"Main", "pilot", "game.example", "/g/simcore.exe", 7917});
    store.setPort(8000); // a sheet key: not written at exit
    ASSERT_TRUE(store.save(kOnExit));
    // The whole file is compared, so a stray "Port=8000" would fail the test.
    EXPECT_EQ(readBytes(dir / "Avclnt.ini"), "[ProgramData]\r\n"
                                             "PrevServer=Main\r\n"
                                             "PrevUser=pilot\r\n"
                                             "PrevHost=game.example\r\n"
                                             "PrevPath=/g/simcore.exe\r\n"
                                             "PrevPort=7917\r\n");
    store.setChatWindow({1, 2, 3, 4});
    ASSERT_TRUE(store.save(kOnChatWindowClosed));
    // The second save adds its section and leaves the keys of the first as they were.
    EXPECT_EQ(readBytes(dir / "Avclnt.ini"), "[ProgramData]\r\n"
                                             "PrevServer=Main\r\n"
                                             "PrevUser=pilot\r\n"
                                             "PrevHost=game.example\r\n"
                                             "PrevPath=/g/simcore.exe\r\n"
                                             "PrevPort=7917\r\n"
                                             "[ChatDialog]\r\n"
                                             "Left=1\r\nTop=2\r\nWidth=3\r\nHeight=4\r\n");
}

TEST(SettingsStore, AnUnreadableFileGivesTheDefaultsAndIsNeverWritten) {
    TempFolder dir;
    // A folder under the file's name cannot be read as a file, which makes the load fail.
    std::filesystem::create_directory(dir / "Avclnt.ini");
    SettingsStore store(dir.path(), "/home/pilot");
    EXPECT_FALSE(store.load());
    EXPECT_EQ(store.values(), defaultSettings("/home/pilot"));
    EXPECT_FALSE(store.save(kOnExit));
    EXPECT_FALSE(store.section(server::kSection).writeInt("Port0", 1));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "Avclnt.ini"));
}

TEST(SettingsStore, ASectionHandleKeepsToItsSection) {
    TempFolder dir;
    writeBytes(dir / "Avclnt.ini", "[DialogData]\r\nListCtrl=AB\r\n[Server]\r\nName0=A\r\n");
    SettingsStore store(dir.path(), "/home/pilot");
    const SettingsSection servers = store.section(server::kSection);
    EXPECT_EQ(servers.name(), "Server");
    EXPECT_EQ(servers.getString("Name0", "x"), "A");
    // The key exists, but under [DialogData], so the handle for [Server] returns the fallback.
    EXPECT_EQ(servers.getString("ListCtrl", "none"), "none");
    ASSERT_TRUE(servers.writeInt("Port0", 7915));
    // The new key lands at the end of its own section, and the other section keeps its bytes.
    EXPECT_EQ(readBytes(dir / "Avclnt.ini"),
              "[DialogData]\r\nListCtrl=AB\r\n[Server]\r\nName0=A\r\nPort0=7915\r\n");
}

} // namespace
} // namespace av::avclnt

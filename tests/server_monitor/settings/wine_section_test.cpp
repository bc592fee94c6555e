/*
 * Checks that the Wine command and prefix default to "wine" and an empty prefix, and can be saved
 * without touching the rest of the ini file.
 */
#include "server_monitor/settings/core/settings_store.h"

#include "tests/common/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace av::test {
namespace {

TEST(WineSection, DefaultsRoundTripAndTheSectionStandsAlone) {
    TempFolder folder;
    const auto file = folder.path() / "Avmoni.ini";
    {
        std::ofstream out(file, std::ios::binary);
        out << "[ProgramData]\r\nPort=7916\r\n[ServerHost]\r\nCrashLoopRestarts=3\r\n";
    }
    avmoni::SettingsStore store(file, "/home/op");
    ASSERT_TRUE(store.load());
    EXPECT_EQ(store.wine(), (WineSettings{"wine", ""}));

    store.setWine({"/opt/wine/bin/wine", "/srv/aviora/prefix"});
    // Writes the [Wine] keys alone; a full save at the same moment would add the other sheet
    // settings to this short file.
    ASSERT_TRUE(store.saveWine(avmoni::kOnSheet));
    // The new section goes to the end and the earlier bytes stay as they were.
    EXPECT_EQ(readBytes(file),
              "[ProgramData]\r\nPort=7916\r\n[ServerHost]\r\nCrashLoopRestarts=3\r\n"
              "[Wine]\r\nCommand=/opt/wine/bin/wine\r\n"
              "Prefix=/srv/aviora/prefix\r\n");
    avmoni::SettingsStore again(file, "/home/op");
    ASSERT_TRUE(again.load());
    EXPECT_EQ(again.wine(), store.wine());
    EXPECT_EQ(again.programData().port, 7916);
    EXPECT_EQ(again.serverHost().crashLoopRestarts, 3);
}

} // namespace
} // namespace av::test

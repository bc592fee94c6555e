// The game folder that avsim lays out, read back by the readers the monitors use on a real
// game installation.

#include "avsim/game_folder_maker.h"

#include "client_monitor/flight/core/start_position_table.h"
#include "game_interface/core/game_program.h"
#include "packlist/core/packlist.h"
#include "packlist/core/packlist_builder.h"
#include "tests/common/temp_folder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>

namespace av::test {
namespace {

// Makes a fresh game folder in a temporary directory before each test and reads it back through
// the packlist builder and the start position table, comparing the results with the fixture's own
// lists, gameFolderPacks() and gameFolderFields(). SetUp writes a small placeholder program first,
// because the builds in the folder are links to it. Each test gets its own fixture object, so it
// may overwrite the folder freely.
class GameFolderLayout : public ::testing::Test {
protected:
    void SetUp() override {
        exe_ = dir_ / "avsim-binary";
        writeBytes(exe_, "#!/bin/sh\n");
        std::string error;
        // A fatal failure in SetUp keeps gtest from running the test body, so no test reads a
        // half-made folder.
        ASSERT_TRUE(makeGameFolder(game(), exe_, error)) << error;
    }
    std::filesystem::path game() const { return dir_ / "Game Folder"; }

    TempFolder dir_;
    std::filesystem::path exe_;
};

TEST_F(GameFolderLayout, HoldsTheFourBuildsAndTheDataFiles) {
    for (const auto& build : kGameBuilds) {
        const auto path = game() / build.executable;
        // is_symlink looks at the link itself and equivalent follows it: a copy of the program
        // fails the first check, a link to another file the second.
        ASSERT_TRUE(std::filesystem::is_symlink(path)) << path;
        EXPECT_TRUE(std::filesystem::equivalent(path, exe_));
    }
    std::set<std::string> aircraftLists;
    for (const auto& e : std::filesystem::directory_iterator(game() / kAircraftFolder))
        aircraftLists.insert(e.path().filename().string());
    for (const auto& pack : gameFolderPacks())
        EXPECT_EQ(aircraftLists.count(std::string(pack.listFile)), 1u) << pack.listFile;
    for (const auto& field : gameFolderFields()) {
        EXPECT_TRUE(std::filesystem::exists(game() / kSceneryFolder / field.listFile));
        EXPECT_TRUE(std::filesystem::exists(game() / field.positionsFile)) << field.positionsFile;
    }
    // Written as the game's home platform writes text.
    const std::string list = readBytes(game() / "aircraft" / "air_jets.lst");
    EXPECT_NE(list.find("\r\n"), std::string::npos);
    // A blank line in such text is \r\n\r\n, which has no two newlines side by side, so \n\n would
    // mean a line that ended without its carriage return.
    EXPECT_EQ(list.find("\n\n"), std::string::npos);
}

TEST_F(GameFolderLayout, RemakingReplacesTheFiles) {
    std::string error;
    writeBytes(game() / "scenery" / "sce_main.lst", "garbage");
    // SetUp has already made this folder, so the second call meets existing files and links and
    // must still succeed.
    ASSERT_TRUE(makeGameFolder(game(), exe_, error)) << error;
    // With position 0, rfind can match only at the start, so this is a prefix check.
    EXPECT_EQ(readBytes(game() / "scenery" / "sce_main.lst").rfind("AIRBASE1 ", 0), 0u);
}

TEST_F(GameFolderLayout, TheAircraftCatalogueReadsAsTheFixtureSays) {
    const auto lists = ScanListFiles(game(), [](std::string_view) {});
    ASSERT_EQ(lists.size(), gameFolderPacks().size());

    const auto output = dir_ / "Packlist.txt";
    CPacklist known;
    known.Load(output);
    std::atomic<bool> running{true};
    std::vector<std::string> logged;
    const auto result = BuildPacklist(
        lists, game(), output, known, running,
        [&](std::string_view line) { logged.emplace_back(line); }, [](std::size_t) {});
    EXPECT_EQ(result.listFilesRead, lists.size());

    CPacklist packs;
    packs.Load(output);
    std::size_t identities = 0;
    for (const auto& pack : gameFolderPacks()) {
        identities += pack.identities.size();
        // The pack's name is the list file's name up to the first dot: air_jets.lst gives
        // air_jets.
        const std::string packName(pack.listFile.substr(0, pack.listFile.find('.')));
        for (const auto identity : pack.identities) {
            ItemName found;
            EXPECT_TRUE(packs.Lookup(identity, found)) << identity;
        }
        // The closing \r\n ties the match to the whole name, so a pack whose name merely begins
        // with this one does not count.
        EXPECT_NE(readBytes(output).find("Pack=" + packName + "\r\n"), std::string::npos)
            << packName;
    }
    // Each list's identities are written under that list, the repeated one included; the data
    // file without an identity, the missing one and the bare line give nothing.
    EXPECT_EQ(result.identitiesWritten, identities);
    ItemName pack;
    EXPECT_FALSE(packs.Lookup("INDENTED_IS_NOT_READ", pack));
    EXPECT_FALSE(packs.Lookup("LOWER_CASE_IS_NOT_READ", pack));
    EXPECT_FALSE(packs.Lookup("MIG-21_OTHER", pack)) << "the first identity line counts";
}

TEST_F(GameFolderLayout, EveryFieldFindsItsStartPositions) {
    for (const auto& field : gameFolderFields()) {
        SCOPED_TRACE(std::string(field.name));
        StartPositionTable table;
        // Must come before Load, which takes no arguments and relies on the field found here.
        ASSERT_TRUE(table.FindField(game(), field.name));
        EXPECT_EQ(table.fieldName().view(), field.name);
        ASSERT_TRUE(table.Load());
        std::vector<std::string> names;
        for (const auto& e : table.entries())
            names.emplace_back(e.name.view());
        EXPECT_EQ(names, std::vector<std::string>(field.startPositions.begin(),
                                                  field.startPositions.end()));
    }
    StartPositionTable table;
    ASSERT_TRUE(table.FindField(game(), "AIRBASE1"));
    ASSERT_TRUE(table.Load());
    // Units after the numbers are no part of them.
    EXPECT_EQ(table.Nearest(0, 0, -1400), "RWY01_NORTH");
    EXPECT_EQ(table.Nearest(2900, 0, 100), "AIR_EAST_HIGH");
    // EXPECT_DOUBLE_EQ forgives only tiny rounding differences, so a number converted by its unit
    // would fail.
    EXPECT_DOUBLE_EQ(table.entries()[0].z, -1500.0);
    EXPECT_DOUBLE_EQ(table.entries()[2].y, 3000.0);
}

} // namespace
} // namespace av::test

#include "common/case_insensitive_path.h"

#include "temp_folder.h"
#include "tests/support/linux_only.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace av {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;
using test::writeBytes;

void makeFile(const fs::path& file) {
    fs::create_directories(file.parent_path());
    writeBytes(file, "x");
}

TEST(CaseInsensitivePath, WildcardMatching) {
    struct Case {
        const char* name;
        const char* pattern;
        bool match;
    };
    const Case cases[] = {
        {"air_jets.lst", "air*.lst", true},
        {"AIR_JETS.LST", "air*.lst", true},
        {"air.lst", "air*.lst", true},
        {"Air1.lSt", "air*.lst", true},
        {"xair.lst", "air*.lst", false},
        {"air.lst.bak", "air*.lst", false},
        {"air.ls", "air*.lst", false},
        {"air.a.lst", "air*.lst", true},
        {"sce1.lst", "sce?.lst", true},
        {"sce12.lst", "sce?.lst", false},
        {"", "*", true},
        {"", "", true},
        {"a", "", false},
        {"aaa", "a*a*a", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(matchesIgnoringCase(c.name, c.pattern), c.match) << c.name << " / " << c.pattern;
}

TEST(CaseInsensitivePath, ResolvesEachComponentWithoutRegardToCase) {
    AV_LINUX_ONLY(
        "a file system that tells names apart by case (Windows finds any spelling itself)");
    TempFolder dir;
    makeFile(dir / "Aircraft" / "Jets" / "F16.dat");
    makeFile(dir / "aircraft.txt");
    struct Case {
        const char* relative;
        std::optional<fs::path> expected; // relative to the folder
    };
    const Case cases[] = {
        {"aircraft\\jets\\f16.DAT", fs::path("Aircraft/Jets/F16.dat")},
        {"AIRCRAFT/JETS/F16.DAT", fs::path("Aircraft/Jets/F16.dat")},
        {"aircraft\\/jets//./f16.dat", fs::path("Aircraft/Jets/F16.dat")},
        {"\\aircraft\\jets\\f16.dat", fs::path("Aircraft/Jets/F16.dat")},
        {"aircraft/jets/f16.dat/", fs::path("Aircraft/Jets/F16.dat")},
        {"aircraft/jets/missing.dat", std::nullopt},
        {"aircrafts/jets/f16.dat", std::nullopt},
        {"aircraft/jets/../jets/f16.dat", fs::path("Aircraft/Jets/../Jets/F16.dat")},
        {"", fs::path()},
    };
    CaseInsensitiveFolders folders; // must answer the same, reading each folder once
    for (const auto& c : cases) {
        const auto got = resolvePathIgnoringCase(dir.path(), c.relative);
        EXPECT_EQ(folders.resolve(dir.path(), c.relative), got) << c.relative;
        if (!c.expected) {
            EXPECT_FALSE(got) << c.relative;
            continue;
        }
        ASSERT_TRUE(got) << c.relative;
        EXPECT_EQ(*got, c.expected->empty() ? dir.path() : dir.path() / *c.expected) << c.relative;
    }
    // A NUL ends the text, as in the game's own strings.
    using namespace std::string_literals;
    const auto cut = resolvePathIgnoringCase(dir.path(), "aircraft/jets/f16.dat\0junk"s);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->filename(), "F16.dat");
    EXPECT_EQ(folders.resolve(dir.path(), "aircraft/jets/f16.dat\0junk"s), cut);
}

TEST(CaseInsensitivePath, ExactSpellingWinsThenByteOrder) {
    AV_LINUX_ONLY(
        "a file system that tells names apart by case (Windows finds any spelling itself)");
    TempFolder dir;
    makeFile(dir / "data.DAT");
    makeFile(dir / "Data.dat");
    makeFile(dir / "DATA.dat");
    EXPECT_EQ(findEntryIgnoringCase(dir.path(), "Data.dat"), dir / "Data.dat");
    // No exact spelling: the smallest name in byte order, whatever the directory's order.
    EXPECT_EQ(findEntryIgnoringCase(dir.path(), "data.dat"), dir / "DATA.dat");
    EXPECT_FALSE(findEntryIgnoringCase(dir.path(), ""));
    EXPECT_FALSE(findEntryIgnoringCase(dir.path(), ".."));
    EXPECT_FALSE(findEntryIgnoringCase(dir / "missing", "data.dat"));

    CaseInsensitiveFolders folders;
    EXPECT_EQ(folders.resolve(dir.path(), "Data.dat"), dir / "Data.dat");
    EXPECT_EQ(folders.resolve(dir.path(), "data.dat"), dir / "DATA.dat");
    EXPECT_FALSE(folders.resolve(dir / "missing", "data.dat"));
}

TEST(CaseInsensitivePath, FoldersAreReadOnceAndKeptForTheRun) {
    AV_LINUX_ONLY(
        "a file system that tells names apart by case (Windows finds any spelling itself)");
    TempFolder dir;
    makeFile(dir / "Jets" / "F16.dat");
    CaseInsensitiveFolders folders;
    EXPECT_EQ(folders.resolve(dir.path(), "jets/f16.DAT"), dir / "Jets" / "F16.dat");
    makeFile(dir / "Jets" / "f18.dat"); // after the folder was read
    EXPECT_FALSE(folders.resolve(dir.path(), "JETS/F18.DAT"));
    EXPECT_EQ(resolvePathIgnoringCase(dir.path(), "JETS/F18.DAT"), dir / "Jets" / "f18.dat");
    EXPECT_EQ(CaseInsensitiveFolders().resolve(dir.path(), "JETS/F18.DAT"),
              dir / "Jets" / "f18.dat");
}

TEST(CaseInsensitivePath, ShiftJisNamesKeepTheirTrailByteAndFindUtf8Files) {
    AV_LINUX_ONLY("file names kept as UTF-8 bytes (Windows keeps them as UTF-16)");
    TempFolder dir;
    // "表" is 0x95 0x5C in Shift-JIS: its second byte is the code of "\", not a separator.
    makeFile(dir / "\xe8\xa1\xa8" / "F16.dat"); // the folder as UTF-8, as installed here
    const auto got = resolvePathIgnoringCase(dir.path(), "\x95\x5c\\f16.dat");
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, dir / "\xe8\xa1\xa8" / "F16.dat");
    EXPECT_EQ(CaseInsensitiveFolders().resolve(dir.path(), "\x95\x5c\\f16.dat"), got);
}

TEST(CaseInsensitivePath, ListsMatchingFilesInFoldedNameOrder) {
    TempFolder dir;
    for (const char* name : {"air_props.lst", "AIR_jets.LST", "Air2.lSt", "xair.lst", "air.txt"})
        makeFile(dir / name);
    fs::create_directories(dir / "airdir.lst");
    const std::vector<fs::path> expected{dir / "Air2.lSt", dir / "AIR_jets.LST",
                                         dir / "air_props.lst"};
    EXPECT_EQ(listFilesIgnoringCase(dir.path(), "air*.lst"), expected);
    EXPECT_TRUE(listFilesIgnoringCase(dir / "missing", "air*.lst").empty());
}

} // namespace
} // namespace av

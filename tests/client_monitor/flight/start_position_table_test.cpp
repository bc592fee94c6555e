/*
 * Checks how a field's start positions are found in a game folder, read from text and searched for
 * the nearest one. FindField goes through the scenery lists and remembers the field's name and
 * file, Load without arguments then reads that file, and Nearest searches the entries loaded. The
 * tests using a folder cover that sequence and what survives when a step fails. The table-driven
 * tests feed list and position text through string streams, so they need no files.
 */
#include "client_monitor/flight/core/start_position_table.h"

#include "tests/packlist/game_folder.h"
#include "tests/support/linux_only.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace av {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using test::GameFolder;

// Coordinates compare exactly, so the expected numbers must be just what the parser yields.
struct Pos {
    std::string name;
    double x, y, z;
    bool operator==(const Pos&) const = default;
};

// Copies the names out of the table, so a list taken earlier stays unchanged when the table is
// loaded again.
std::vector<Pos> positions(const StartPositionTable& table) {
    std::vector<Pos> out;
    for (const auto& e : table.entries())
        out.push_back({std::string(e.name.view()), e.x, e.y, e.z});
    return out;
}

StartPositionTable loaded(const std::string& file) {
    StartPositionTable table;
    std::istringstream in(file);
    table.Load(in);
    return table;
}

// Besides names and positions this holds attitude, IFF and blank lines, which must add no entries
// and change none. HANGAR's height of 9999 would spoil a nearest search that counted it.
constexpr const char* kAirbaseStp = "N RUNWAY01\r\n"
                                    "C POSITION 0.0m 0.0m 0.0m\r\n"
                                    "C ATTITUDE 0deg 0deg 0deg\r\n"
                                    "P IFF 1\r\n"
                                    "\r\n"
                                    "N HANGAR\r\n"
                                    "C POSITION 100m 9999m 190m\r\n";

// A game folder with two fields in two scenery lists, names in mixed case.
class StartPositions : public ::testing::Test {
protected:
    void SetUp() override {
        // The paths here differ from the files added below in case and use both kinds of slash:
        // scenery\AB1.stp has to lead to Scenery/ab1.STP.
        game_.add("Scenery/SCE_main.LST",
                  "AIRBASE1 scenery\\ab1.fld scenery\\AB1.stp scenery\\ab1.yfs\r\n"
                  "SHORT scenery/short.fld\r\n");
        // AIRBASE1 appears again with another file, so the tests also show that the entry of the
        // first list is used.
        game_.add("Scenery/sce_more.lst", "ISLAND\tscenery/isl.fld\tscenery/Island.STP\r\n"
                                          "AIRBASE1 other.fld scenery/other.stp\r\n");
        game_.add("Scenery/ab1.STP", kAirbaseStp);
        game_.add("Scenery/island.stp", "N BEACH\nC POSITION 5 6 7\n");
    }

    GameFolder game_;
    StartPositionTable table_;
};

TEST_F(StartPositions, FindsTheFieldAndLoadsItsStartPositionFile) {
    AV_LINUX_ONLY(
        "a file system that tells names apart by case (Windows finds any spelling itself)");
    ASSERT_TRUE(table_.FindField(game_.path(), "AIRBASE1"));
    EXPECT_EQ(table_.fieldName().view(), "AIRBASE1");
    // The path comes back as spelled on disk, not as written in the list.
    EXPECT_EQ(table_.startPositionFile(), game_ / "Scenery" / "ab1.STP");
    ASSERT_TRUE(table_.Load());
    EXPECT_EQ(positions(table_),
              (std::vector<Pos>{{"RUNWAY01", 0, 0, 0}, {"HANGAR", 100, 9999, 190}}));

    // Tab-separated line of the second list file.
    ASSERT_TRUE(table_.FindField(game_.path(), "ISLAND"));
    ASSERT_TRUE(table_.Load());
    EXPECT_EQ(positions(table_), (std::vector<Pos>{{"BEACH", 5, 6, 7}}));
}

TEST_F(StartPositions, NameMatchesAsAPrefixOfTheLine) {
    // AIR is enough to find AIRBASE1, because only the start of the line is compared.
    ASSERT_TRUE(table_.FindField(game_.path(), "AIR"));
    EXPECT_EQ(table_.fieldName().view(), "AIRBASE1"); // the line's own name is kept
    ASSERT_TRUE(table_.Load());
    EXPECT_EQ(table_.entries().size(), 2u);
    // Longer than the line's first token: no match.
    EXPECT_FALSE(table_.FindField(game_.path(), "AIRBASE1X"));
    // File names may differ in case, but field names may not.
    EXPECT_FALSE(table_.FindField(game_.path(), "airbase1")); // bytes compare exactly
}

TEST_F(StartPositions, UnknownFieldOrUnreadableFileKeepsTheTable) {
    ASSERT_TRUE(table_.FindField(game_.path(), "AIRBASE1"));
    ASSERT_TRUE(table_.Load());
    const auto before = positions(table_);

    EXPECT_FALSE(table_.FindField(game_.path(), "NOWHERE"));
    // An empty name would be a prefix of every line, so it has to be refused explicitly.
    EXPECT_FALSE(table_.FindField(game_.path(), ""));
    EXPECT_FALSE(table_.FindField(game_ / "missing", "AIRBASE1"));
    // A failed search leaves the earlier field's name and entries as they were.
    EXPECT_EQ(table_.fieldName().view(), "AIRBASE1");
    EXPECT_EQ(positions(table_), before);

    // Found, but with fewer than three tokens: no file, and a load keeps the entries.
    ASSERT_TRUE(table_.FindField(game_.path(), "SHORT"));
    EXPECT_TRUE(table_.startPositionFile().empty());
    EXPECT_FALSE(table_.Load());
    EXPECT_EQ(positions(table_), before);

    // A start-position file that is not there.
    std::istringstream list("GONE a.fld scenery/gone.stp\n");
    ASSERT_TRUE(table_.FindFieldInList(list, game_.path(), "GONE"));
    EXPECT_FALSE(table_.Load());
    EXPECT_EQ(positions(table_), before);
    // The entries are still those of AIRBASE1 although GONE was the last field found. HANGAR lies
    // at x 100, z 190, right at the point asked for.
    EXPECT_EQ(table_.Nearest(100, 0, 190), "HANGAR");
}

TEST_F(StartPositions, OverlongPathCountsAsMissing) {
    // The path of 300 bytes is over the limit. The field still counts as found, but without a
    // file.
    const std::string deep(300, 'd');
    std::istringstream list("LONG a.fld " + deep + "\n");
    ASSERT_TRUE(table_.FindFieldInList(list, game_.path(), "LONG"));
    EXPECT_TRUE(table_.startPositionFile().empty());
}

TEST(StartPositionTable, ListLinesAreCappedAndCut) {
    // Matching a list line does not need the folder to exist.
    const fs::path game = "/nonexistent-game";
    struct Case {
        const char* name;
        std::string list;
        std::string field;
        bool found;
        std::string fieldName;
    };
    // The literals ending in s keep the bytes after a nul; as plain C strings they would stop
    // there and test nothing. In the long-line case the 1023 filler bytes use up the line's limit,
    // so HIDDEN would begin the next piece if the rest were not dropped.
    const Case cases[] = {
        {"first matching line wins", "A1 x a.stp\nA2 x b.stp\n", "A", true, "A1"},
        {"name cut to 31 bytes", std::string(40, 'F') + " x y\n", "FFF", true,
         std::string(31, 'F')},
        {"leading blanks are not part of the match", "  LEAD x y\n", "LEAD", false, ""},
        // The rest of an over-long line is dropped, so it never matches as a line start.
        {"rest of a long line", std::string(1023, 'x') + "HIDDEN a b\n", "HIDDEN", false, ""},
        {"nul ends the line", "AB\0CD x y\n"s, "ABC", false, ""},
        {"nul ends the name", "AB x y\n", "AB\0Q"s, true, "AB"},
    };
    for (const auto& c : cases) {
        StartPositionTable table;
        std::istringstream in(c.list);
        EXPECT_EQ(table.FindFieldInList(in, game, c.field), c.found) << c.name;
        // The table is new in each case, so a failed search must leave the name empty.
        EXPECT_EQ(table.fieldName().view(), c.fieldName) << c.name;
    }
}

TEST(StartPositionTable, LoadReadsNameAndPositionLines) {
    struct Case {
        const char* name;
        std::string file;
        std::vector<Pos> expected;
    };
    // An entry's name starts after two bytes, whatever the second is: NXY Z gives Y and NOTE gives
    // TE. Each N line adds an entry at the origin, and a position line changes the last entry
    // only. Units are ignored and exponents are read, so 3e2ft is 300.
    const Case cases[] = {
        {"units after numbers", "N A\nC POSITION 1.5m -2m 3e2ft\n", {{"A", 1.5, -2, 300}}},
        {"tabs and runs of blanks", "N\tB\nC POSITION\t1  \t2 3\n", {{"B", 1, 2, 3}}},
        {"name is the first token after two bytes",
         "N  NAME REST\nNXY Z\n",
         {{"NAME", 0, 0, 0}, {"Y", 0, 0, 0}}},
        {"any line starting with N begins an entry", "NOTE here\n", {{"TE", 0, 0, 0}}},
        {"bare N", "N\n", {{"", 0, 0, 0}}},
        {"position before the first N is ignored", "C POSITION 9 9 9\nN A\n", {{"A", 0, 0, 0}}},
        {"position sets the last entry",
         "N A\nN B\nC POSITION 1 2 3\n",
         {{"A", 0, 0, 0}, {"B", 1, 2, 3}}},
        {"later position line wins", "N A\nC POSITION 1 2 3\nC POSITION 4 5 6\n", {{"A", 4, 5, 6}}},
        {"missing and unreadable numbers read 0", "N A\nC POSITION 7 abc\n", {{"A", 7, 0, 0}}},
        {"plus sign", "N A\nC POSITION +1 +2 +3\n", {{"A", 1, 2, 3}}},
        {"other lines ignored",
         "N A\nC ATTITUDE 1 2 3\nP IFF 2\nc POSITION 1 2 3\n",
         {{"A", 0, 0, 0}}},
        {"name cut to 31 bytes",
         "N " + std::string(40, 'n') + "\n",
         {{std::string(31, 'n'), 0, 0, 0}}},
        {"crlf", "N A\r\nC POSITION 1 2 3\r\n", {{"A", 1, 2, 3}}},
        {"rest of a long line dropped",
         "N A\nC POSITION 1 2 3" + std::string(1100, ' ') + "\nN B\n",
         {{"A", 1, 2, 3}, {"B", 0, 0, 0}}},
        {"empty file", "", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(positions(loaded(c.file)), c.expected) << c.name;
}

TEST(StartPositionTable, NearestIgnoresHeightAndPrefersTheFirst) {
    struct Case {
        const char* name;
        std::string file;
        double x, y, z;
        std::string expected;
    };
    // Distance uses x and z only. From 100, 200 in the first case, A is 100 and 200 away, squared
    // 50000, and B is 0 and 10 away, squared 100, so B wins despite its height. On equal distance
    // the earlier entry stays, and an empty table gives an empty name.
    const Case cases[] = {
        {"height ignored", "N A\nC POSITION 0 0 0\nN B\nC POSITION 100 9999 190\n", 100, 500, 200,
         "B"},
        {"first of equals", "N A\nC POSITION 10 0 0\nN B\nC POSITION -10 0 0\n", 0, 0, 0, "A"},
        {"same place twice", "N A\nC POSITION 1 1 1\nN B\nC POSITION 1 1 1\n", 1, 1, 1, "A"},
        {"no entries", "", 0, 0, 0, ""},
        {"entry without position is at the origin", "N A\nN B\nC POSITION 50 0 50\n", 1, 0, 1, "A"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(loaded(c.file).Nearest(c.x, c.y, c.z), c.expected) << c.name;
}

} // namespace
} // namespace av

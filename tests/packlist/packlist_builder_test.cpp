/*
 * Checks, on small game folders written to disk, how aircraft list files become a pack list:
 * finding the list files, reading an identity from each aircraft's data file, naming the pack, and
 * appending what is new to the output. The fixture lays out two list files and three aircraft, and
 * the local build() loads the existing output as the table of known aircraft before it runs
 * BuildPacklist. A test that builds twice, or writes the output first, therefore sees the earlier
 * contents decide what gets appended. Expected files are compared byte for byte, line ends
 * included.
 */
#include "packlist/core/packlist_builder.h"

#include "tests/packlist/game_folder.h"
#include "tests/support/linux_only.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace av {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using test::GameFolder;
using test::readBytes;
using test::writeBytes;

// IDENTIFY stands on the second line, so a reader has to go past the REM line to find it. The
// quotes are not part of the identity, and an inner blank comes out as an underscore: "JET A" is
// expected in the output as JET_A.
std::string dataFile(std::string_view identity) {
    return "REM aircraft data\r\nIDENTIFY \"" + std::string(identity) + "\"\r\nSTRENGTH 9\r\n";
}

// A build with its log and progress recorded.
struct Build {
    std::vector<std::string> log;
    // Positions count from 1 in the order of the lists passed in.
    std::vector<std::size_t> progress;
    PacklistBuildResult result;
};

// With no flag given, a local one that stays true lets the build run to its end. Pass a flag to
// start a build that is already stopped.
Build build(const GameFolder& game, const std::vector<fs::path>& lists, const fs::path& output,
            std::atomic<bool>* flag = nullptr) {
    CPacklist known;
    // Must come before BuildPacklist, since the table has to show the output as it was before this
    // build. On a first build there is no such file, and every aircraft counts as new.
    known.Load(output);
    std::atomic<bool> running{true};
    Build b;
    b.result = BuildPacklist(
        lists, game.path(), output, known, flag ? *flag : running,
        [&b](std::string_view line) { b.log.emplace_back(line); },
        [&b](std::size_t position) { b.progress.push_back(position); });
    return b;
}

// An installation with two packs whose names and paths use every spelling the game allows.
class PacklistBuilder : public ::testing::Test {
protected:
    void SetUp() override {
        game_.add("Aircraft/JETS/JetA.DAT", dataFile("JET A"));
        game_.add("Aircraft/JETS/jet_b.dat", dataFile("JET_B"));
        game_.add("Aircraft/prop_a.dat", dataFile("PROP_A"));
        // The list spells paths with other case and other separators than the files on disk:
        // aircraft\jets\jeta.dat has to find Aircraft/JETS/JetA.DAT. The first line ends its path
        // with a blank, the second with a tab; what follows is not used for the identity.
        jets_ = game_.add("Aircraft/air_jets.lst",
                          "aircraft\\jets\\jeta.dat aircraft\\jets\\jeta.dnm\r\n"
                          "AIRCRAFT/Jets/JET_B.DAT\tcoll.srf\r\n");
        props_ = game_.add("Aircraft/AIR_props.LST", "aircraft/prop_a.dat x\n");
        // Only the folder is made. The output file itself must not exist yet, or the first build
        // would not start from an empty table.
        output_ = game_ / "out" / "Packlist.txt";
        fs::create_directories(output_.parent_path());
    }

    // The order matters: packs, log lines and progress positions are expected in it.
    std::vector<fs::path> lists() const { return {jets_, props_}; }

    GameFolder game_;
    fs::path jets_;
    fs::path props_;
    fs::path output_;
};

TEST_F(PacklistBuilder, NewOutputGetsOnePackPerListFile) {
    const auto b = build(game_, lists(), output_);
    EXPECT_EQ(readBytes(output_), "\r\nPack=air_jets\r\nJET_A\r\nJET_B\r\n"
                                  "\r\nPack=AIR_props\r\nPROP_A\r\n");
    EXPECT_EQ(b.log, (std::vector<std::string>{std::string(kBuildStartLog), jets_.string(),
                                               props_.string(), "Done"}));
    EXPECT_EQ(b.progress, (std::vector<std::size_t>{1, 2}));
    // Counts aircraft lines, not headers: two from the first list and one from the second.
    EXPECT_EQ(b.result.identitiesWritten, 3u);
    EXPECT_EQ(b.result.listFilesRead, 2u);
    EXPECT_FALSE(b.result.stopped);

    // The file reads back to every aircraft under its pack.
    CPacklist table;
    EXPECT_EQ(table.Load(output_), 3u);
    ItemName pack;
    EXPECT_TRUE(table.Lookup("JET_A", pack));
    EXPECT_EQ(pack.view(), "air_jets");
    // Asked in lower case on purpose; the file holds PROP_A, and a lookup ignores case.
    EXPECT_TRUE(table.Lookup("prop_a", pack));
    EXPECT_EQ(pack.view(), "AIR_props");
}

TEST_F(PacklistBuilder, SecondBuildWritesNothing) {
    build(game_, lists(), output_);
    const std::string before = readBytes(output_);
    const auto b = build(game_, lists(), output_);
    EXPECT_EQ(readBytes(output_), before);
    // The start line, the two list paths and "Done": known aircraft change the output, not the
    // log.
    EXPECT_EQ(b.log.size(), 4u);
    EXPECT_EQ(b.log.back(), "Done");
    EXPECT_EQ(b.result.identitiesWritten, 0u);
}

TEST_F(PacklistBuilder, HeaderTakesTheNameOfAnAircraftFoundBeforeIt) {
    struct Case {
        const char* name;
        std::string existing;
        std::string appended;
    };
    // The list names JET_A, then JET_B. A header is written only once a new aircraft needs it, so
    // "both known" appends nothing at all. In "known then new", JET_A is found under mine first,
    // and JET_B then goes below a second Pack=mine header, because the build appends and leaves
    // the existing text alone.
    const Case cases[] = {
        // The header comes before the hit, so it keeps the list file's name.
        {"new then known", "\r\nPack=mine\r\nJET_B\r\n", "\r\nPack=air_jets\r\nJET_A\r\n"},
        // The hit comes first: the new aircraft joins the pack the other is listed under.
        {"known then new", "\r\nPack=mine\r\nJET_A\r\n", "\r\nPack=mine\r\nJET_B\r\n"},
        {"both known", "\r\nPack=mine\r\njet_a\r\nJET_B\r\n", ""},
        // A known identity is matched over its first 31 bytes only, case folded.
        {"known by case", "\r\nPack=p\r\nJet_A\r\n", "\r\nPack=p\r\nJET_B\r\n"},
        // Listed twice: the first entry in the file is the one a lookup finds.
        {"listed twice", "\r\nPack=first\r\nJET_A\r\n\r\nPack=second\r\njet_a\r\n",
         "\r\nPack=first\r\nJET_B\r\n"},
    };
    for (const auto& c : cases) {
        writeBytes(output_, c.existing);
        build(game_, {jets_}, output_);
        EXPECT_EQ(readBytes(output_), c.existing + c.appended) << c.name;
    }
}

// The limit applies to matching only. Against 31 letters the 40-letter identity counts as known;
// against 30 it is new, and it is written with all 40 letters, not cut to 31.
TEST_F(PacklistBuilder, LongIdentityIsKnownByItsFirst31Bytes) {
    const std::string name40(40, 'L');
    game_.add("Aircraft/long.dat", dataFile(name40));
    const auto list = game_.add("Aircraft/air_long.lst", "aircraft/long.dat x\r\n");
    writeBytes(output_, "\r\nPack=mine\r\n" + std::string(31, 'l') + "\r\n");
    const std::string before = readBytes(output_);
    build(game_, {list}, output_);
    EXPECT_EQ(readBytes(output_), before);

    writeBytes(output_, "\r\nPack=mine\r\n" + std::string(30, 'l') + "\r\n");
    build(game_, {list}, output_);
    EXPECT_EQ(readBytes(output_), "\r\nPack=mine\r\n" + std::string(30, 'l') +
                                      "\r\n\r\nPack=air_long\r\n" + name40 + "\r\n");
}

TEST_F(PacklistBuilder, SkipsLinesThatNameNoReadableAircraft) {
    game_.add("Aircraft/noident.dat", "REM nothing here\r\nidentify lower\r\n");
    game_.add("Aircraft/spaced.dat", "  IDENTIFY X\r\n");
    const auto list = game_.add("Aircraft/air_mixed.lst",
                                "aircraft/prop_a.dat\r\n"    // bare path: no blank
                                "aircraft/missing.dat x\r\n" // no such file
                                "aircraft/noident.dat x\r\n" // no IDENTIFY line
                                "aircraft/spaced.dat x\r\n"  // IDENTIFY not at column 1
                                " aircraft/prop_a.dat x\r\n" // blank first: empty path
                                "\r\n"
                                "aircraft/jets/jet_b.dat\tx y\r\n" // first blank wins over tab
                                "aircraft/jets/jet_b.dat\tx\r\n"); // tab when there is no blank
    const auto b = build(game_, {list}, output_);
    // One JET_B, although two lines name its file. In the line ending "x y" the path runs to the
    // blank and so includes the tab and the x, which names no file; only the last line is cut at
    // the tab.
    EXPECT_EQ(readBytes(output_), "\r\nPack=air_mixed\r\nJET_B\r\n");
    EXPECT_EQ(b.result.identitiesWritten, 1u);
}

TEST_F(PacklistBuilder, AircraftMetTwiceIsWrittenEachTime) {
    // The private table is not updated during a build.
    const auto again =
        game_.add("Aircraft/air_again.lst", "aircraft/prop_a.dat x\r\naircraft/prop_a.dat x\r\n");
    // PROP_A comes out three times: once from the first list and twice from the second. The
    // earlier writes of the same build do not make it known.
    build(game_, {props_, again}, output_);
    EXPECT_EQ(readBytes(output_),
              "\r\nPack=AIR_props\r\nPROP_A\r\n\r\nPack=air_again\r\nPROP_A\r\nPROP_A\r\n");
}

TEST_F(PacklistBuilder, UnreadableListFileIsLoggedAndSkipped) {
    const auto missing = game_ / "Aircraft" / "air_gone.lst";
    const auto b = build(game_, {missing, props_}, output_);
    EXPECT_EQ(b.log, (std::vector<std::string>{std::string(kBuildStartLog), missing.string(),
                                               props_.string(), "Done"}));
    // The value is the place in the list of files, not the number read, so the only file read
    // reports 2.
    EXPECT_EQ(b.progress, (std::vector<std::size_t>{2})); // not advanced for the missing one
    EXPECT_EQ(readBytes(output_), "\r\nPack=AIR_props\r\nPROP_A\r\n");
}

TEST_F(PacklistBuilder, UnwritableOutputLosesLinesButTheBuildGoesOn) {
    // The output path is a folder, so no line can be written to it. Both lists are still read,
    // while the count of written identities stays at 0.
    const auto b = build(game_, lists(), game_ / "out");
    EXPECT_EQ(b.result.listFilesRead, 2u);
    EXPECT_EQ(b.result.identitiesWritten, 0u);
    EXPECT_EQ(b.log.back(), "Done");
}

TEST_F(PacklistBuilder, StopTakesEffectBetweenListFiles) {
    std::atomic<bool> running{true};
    CPacklist known;
    std::vector<std::string> log;
    // Called directly because the progress callback has to clear the flag, which build() does not
    // offer. The first pack is still completed with both aircraft; the second list is never begun.
    const auto result = BuildPacklist(
        lists(), game_.path(), output_, known, running,
        [&log](std::string_view line) { log.emplace_back(line); },
        [&running](std::size_t) { running = false; }); // a stop request during the first file
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(result.listFilesRead, 1u);
    EXPECT_EQ(readBytes(output_), "\r\nPack=air_jets\r\nJET_A\r\nJET_B\r\n");
    EXPECT_EQ(log.back(), "Done");

    // A flag that is false from the start still gives the start line and "Done", but no list is
    // read and no output file is created.
    std::atomic<bool> stoppedBefore{false};
    const auto b = build(game_, lists(), game_ / "other.txt", &stoppedBefore);
    EXPECT_EQ(b.log, (std::vector<std::string>{std::string(kBuildStartLog), "Done"}));
    EXPECT_FALSE(fs::exists(game_ / "other.txt"));
}

TEST(ScanListFiles, FindsListFilesWithoutRegardToCase) {
    AV_LINUX_ONLY(
        "a file system that tells names apart by case (Windows finds any spelling itself)");
    GameFolder game;
    for (const char* name : {"air_props.lst", "AIR_jets.LST", "Air2.lSt", "xair.lst", "air.txt"})
        game.add("AirCraft/"s + name, "");
    fs::create_directories(game / "AirCraft" / "airdir.lst");
    std::vector<std::string> log;
    // The order ignores case: "air2" sorts before "air_" because '2' is below '_'. Plain byte
    // order would put AIR_jets.LST first, as 'I' is below 'i'. Left out are xair.lst for its
    // beginning, air.txt for its ending and airdir.lst for being a folder.
    const auto files =
        ScanListFiles(game.path(), [&log](std::string_view l) { log.emplace_back(l); });
    EXPECT_EQ(files, (std::vector<fs::path>{game / "AirCraft" / "Air2.lSt",
                                            game / "AirCraft" / "AIR_jets.LST",
                                            game / "AirCraft" / "air_props.lst"}));
    EXPECT_TRUE(log.empty());

    // First there is no aircraft folder at all, then one without list files; both give an empty
    // result.
    GameFolder empty;
    EXPECT_TRUE(ScanListFiles(empty.path(), {}).empty());
    empty.add("aircraft/jet.dat", "");
    EXPECT_TRUE(ScanListFiles(empty.path(), {}).empty());
}

TEST(ScanListFiles, KeepsAtMostThreeHundredAndNamesTheRest) {
    GameFolder game;
    for (int i = 0; i < 303; ++i) {
        char name[32];
        // The zero padding makes name order equal number order, so the files kept are 000 to 299
        // and those logged are 300 to 302.
        std::snprintf(name, sizeof name, "aircraft/air%03d.lst", i);
        game.add(name, "");
    }
    std::vector<std::string> log;
    const auto files =
        ScanListFiles(game.path(), [&log](std::string_view l) { log.emplace_back(l); });
    // ASSERT rather than EXPECT, since front() and back() on an empty vector are undefined.
    ASSERT_EQ(files.size(), kMaxListFiles);
    EXPECT_EQ(files.front(), game / "aircraft" / "air000.lst");
    EXPECT_EQ(files.back(), game / "aircraft" / "air299.lst");
    ASSERT_EQ(log.size(), 3u);
    EXPECT_NE(log[0].find((game / "aircraft" / "air300.lst").string()), std::string::npos);
    EXPECT_NE(log[2].find("air302.lst"), std::string::npos);
}

TEST(ReadAircraftIdentity, TakesTheFirstIdentifyLine) {
    const std::string longLine(300, 'x');
    struct Case {
        const char* name;
        std::string data;
        std::optional<std::string> expected;
    };
    // Quotes are dropped, blanks at the ends are trimmed and inner blanks become underscores,
    // while an inner tab stays. The first IDENTIFY line decides even when it is empty, so LATER is
    // not reached. A line is read up to 255 bytes: the word and its blank take 9, which leaves 246
    // for the identity.
    const Case cases[] = {
        {"quoted with inner space", "IDENTIFY \"F-16C Block 50\"\r\n", "F-16C_Block_50"},
        {"blanks at both ends", "IDENTIFY \t JET A \v\f\r\n", "JET_A"},
        {"quotes anywhere", "IDENTIFY a\"b\" \"c\n", "ab_c"},
        {"no blank after the word", "IDENTIFYJET\n", "JET"},
        {"first line wins", "IDENTIFY ONE\nIDENTIFY TWO\n", "ONE"},
        {"case-sensitive word", "identify ONE\nIdentify TWO\n", std::nullopt},
        {"first column only", " IDENTIFY ONE\n", std::nullopt},
        {"no such line", "REM\nSTRENGTH 3\n", std::nullopt},
        {"empty file", "", std::nullopt},
        {"empty identity", "IDENTIFY \"\"\nIDENTIFY LATER\n", std::nullopt},
        {"nothing after the word", "IDENTIFY\n", std::nullopt},
        {"cut at 255 bytes", "IDENTIFY " + std::string(300, 'L') + "\n", std::string(246, 'L')},
        // The rest of a long line is dropped: an IDENTIFY at byte 256 is not a line start.
        {"rest of a long line", std::string(255, 'x') + "IDENTIFY HIDDEN\nIDENTIFY SEEN\n", "SEEN"},
        {"nul ends the text", "IDENTIFY AB\0CD\n"s, "AB"},
        {"tab kept inside", "IDENTIFY A\tB\n", "A\tB"},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.data);
        EXPECT_EQ(ReadAircraftIdentity(in), c.expected) << c.name;
    }
    GameFolder game;
    EXPECT_EQ(ReadAircraftIdentity(game.add("a.dat", "IDENTIFY X\r\n")), "X");
    EXPECT_EQ(ReadAircraftIdentity(game / "missing.dat"), std::nullopt);
    // A folder's path gives no identity, just like a missing file.
    EXPECT_EQ(ReadAircraftIdentity(game.path()), std::nullopt);
}

TEST(PackNameOf, IsTheFileNameWithoutItsExtension) {
    EXPECT_EQ(PackNameOf("/games/aviora/aircraft/air_jets.lst"), "air_jets");
    // Only the last extension goes, and the case of the name is kept.
    EXPECT_EQ(PackNameOf("aircraft/AIR.v2.LST"), "AIR.v2");
    EXPECT_EQ(PackNameOf("aircraft/airnoext"), "airnoext");
}

} // namespace
} // namespace av

/*
 * Checks a table that maps aircraft identities to the packs they are listed under. Text goes in
 * through Load, from a string stream or a file, and comes back out either as the whole entry list
 * or through single lookups. A successful lookup also reorders the entries, so a test that
 * compares the list afterwards depends on which lookups ran before it.
 */
#include "packlist/core/packlist.h"

#include "tests/common/temp_folder.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace av {
namespace {

using namespace std::string_literals;
using test::TempFolder;
using test::writeBytes;

using Listed = std::vector<std::pair<std::string, std::string>>; // identity, pack

// Flattens the table in its current order, following each entry's pack reference to the pack's
// name. Two packs with equal names look alike here, which is why the load test compares packCount
// as well.
Listed listed(const CPacklist& table) {
    Listed out;
    for (const auto& e : table.entries())
        out.emplace_back(std::string(e.identity.view()),
                         std::string(table.packName(e.pack).view()));
    return out;
}

// Drops the count that Load returns; tests that check it call Load themselves.
CPacklist loaded(const std::string& bytes) {
    CPacklist table;
    std::istringstream in(bytes);
    table.Load(in);
    return table;
}

TEST(CPacklist, LoadReadsHeadersAndIdentities) {
    const std::string id40(40, 'I');
    struct Case {
        const char* name;
        std::string file;
        Listed expected;
        // Counts headers, so a pack without identities still adds one although nothing in expected
        // shows it.
        std::size_t packs;
    };
    // Two caps work in turn: a line is read up to 63 bytes, then a name keeps 31 of them. With 63
    // 'x' before "Pack=q", the header text starts at byte 64 and is dropped, and the 'x' line
    // itself is lost because no header came before it. The NUL case needs the s suffix, since a
    // plain literal would end at its first NUL when turned into a string.
    const Case cases[] = {
        {"as the builder writes it",
         "\r\nPack=airjets\r\nJET_A\r\nJET_B\r\n\r\nPack=airprops\r\nPROP_A\r\n",
         {{"JET_A", "airjets"}, {"JET_B", "airjets"}, {"PROP_A", "airprops"}},
         2},
        {"lf line ends, no final end", "Pack=p\nA\nB", {{"A", "p"}, {"B", "p"}}, 1},
        {"spaces become underscores, tabs stay",
         "Pack=p\r\n JET A \r\nX\tY\r\n",
         {{"_JET_A_", "p"}, {"X\tY", "p"}},
         1},
        {"lower-case header is an identity", "Pack=p\npack=jets\n", {{"pack=jets", "p"}}, 1},
        {"empty pack name", "Pack=\nA\n", {{"A", ""}}, 1},
        {"pack name not trimmed", "Pack= my pack \nA\n", {{"A", " my pack "}}, 1},
        {"repeated names are separate packs",
         "Pack=p\nA\nPack=p\nB\n",
         {{"A", "p"}, {"B", "p"}},
         2},
        {"identity under two packs kept twice",
         "Pack=p\nA\nPack=q\nA\n",
         {{"A", "p"}, {"A", "q"}},
         2},
        {"identities before any header are not kept", "A\nB\nPack=p\nC\n", {{"C", "p"}}, 1},
        {"header without identities", "Pack=p\n\n\n", {}, 1},
        {"names cut to 31 bytes",
         "Pack=" + std::string(40, 'P') + "\n" + id40 + "\n",
         {{std::string(31, 'I'), std::string(31, 'P')}},
         1},
        {"cut first, then spaces replaced",
         "Pack=p\n" + std::string(31, 'A') + " B\n",
         {{std::string(31, 'A'), "p"}},
         1},
        // The rest of a line over 63 bytes is dropped, not read as a further line: the "B"
        // at byte 64 never becomes an identity.
        {"over-long line",
         "Pack=p\n" + std::string(63, 'A') + "B\nC\n",
         {{std::string(31, 'A'), "p"}, {"C", "p"}},
         1},
        {"header beyond the cap is text",
         std::string(63, 'x') + "Pack=q\nPack=p\nA\n",
         {{"A", "p"}},
         1},
        {"a nul ends the line's text", "Pack=p\0q\nA\0B\n\0C\n"s, {{"A", "p"}}, 1},
        {"only a cr before the lf is dropped", "Pack=p\r\r\nA\r\n", {{"A", "p\r"}}, 1},
    };
    for (const auto& c : cases) {
        CPacklist table;
        std::istringstream in(c.file);
        // The result is the number of identities kept, not of packs or lines read.
        EXPECT_EQ(table.Load(in), c.expected.size()) << c.name;
        EXPECT_EQ(listed(table), c.expected) << c.name;
        EXPECT_EQ(table.packCount(), c.packs) << c.name;
    }
}

TEST(CPacklist, LookupFoldsCaseOverThirtyOneBytes) {
    // Exactly the stored length, so a longer query that agrees in its first 31 bytes hits, while
    // 30 bytes miss.
    const std::string id31(31, 'K');
    // The line " _JET B" is stored as "__JET_B". The last pack has an empty name, so a hit can
    // return empty text and only the bool tells it from a miss.
    auto table = loaded("\r\nPack=jets\r\nJET_A\r\n _JET B\r\n" + id31 + "\r\nPack=\r\nNONAME\r\n");
    struct Case {
        std::string identity;
        bool hit;
        std::string pack;
    };
    const Case cases[] = {
        {"jet_a", true, "jets"},
        {"JET_A", true, "jets"},
        {"JET_A ", false, ""}, // compared unchanged, not trimmed
        {"JET_", false, ""},   // no prefix match
        {"JET_AB", false, ""},
        {"__JET_B", true, "jets"},
        {" _JET B", false, ""}, // the given identity's spaces are not replaced
        {id31 + "EXTRA_BYTES_BEYOND", true, "jets"},
        {std::string(30, 'K'), false, ""},
        {"JET_A\0xyz"s, true, "jets"}, // a NUL ends the given text
        {"noname", true, ""},
        {"", false, ""},
    };
    for (const auto& c : cases) {
        // Starts filled, so a miss passes only if Lookup clears it.
        ItemName pack("previous result");
        EXPECT_EQ(table.Lookup(c.identity, pack), c.hit) << c.identity;
        EXPECT_EQ(pack.view(), c.pack) << c.identity;
    }
}

TEST(CPacklist, HitMovesToTheFrontAndFirstPackKeepsWinning) {
    auto table = loaded("Pack=first\nA\nB\nDUP\nPack=second\nDUP\nC\n");
    ItemName pack;
    ASSERT_TRUE(table.Lookup("c", pack));
    // C moves from last to first and the others keep their order. Swapping it with A instead would
    // put A behind both DUP entries.
    EXPECT_EQ(
        listed(table),
        (Listed{
            {"C", "second"}, {"A", "first"}, {"B", "first"}, {"DUP", "first"}, {"DUP", "second"}}));
    // The first round brings the DUP of "first" to the front, and later rounds find it there,
    // still ahead of the one in "second".
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(table.Lookup("DUP", pack));
        EXPECT_EQ(pack.view(), "first");
    }
    EXPECT_EQ(listed(table).front(), (std::pair<std::string, std::string>{"DUP", "first"}));
    // A hit moves its entry and adds no copy.
    EXPECT_EQ(table.size(), 5u);
}

TEST(CPacklist, LoadFromFilesReplacesTheWholeTable) {
    TempFolder dir;
    const auto file = dir / "Packlist.txt";
    writeBytes(file, "\r\nPack=airjets\r\nJET_A\r\nJET_B\r\n");
    CPacklist table;
    EXPECT_EQ(table.Load(file), 2u);
    EXPECT_EQ(table.packCount(), 1u);
    ItemName pack;
    EXPECT_TRUE(table.Lookup("jet_b", pack));

    // A file that can't be read still empties the table; the old entries don't stay as a fallback.
    EXPECT_EQ(table.Load(dir / "missing.txt"), 0u);
    EXPECT_EQ(table.size(), 0u);
    EXPECT_EQ(table.packCount(), 0u);
    EXPECT_FALSE(table.Lookup("JET_B", pack));
    EXPECT_TRUE(pack.empty());

    // Filled again so that the empty path has something to clear.
    EXPECT_EQ(table.Load(file), 2u);
    EXPECT_EQ(table.Load(std::filesystem::path()), 0u);
    EXPECT_EQ(table.size(), 0u);
    EXPECT_EQ(table.Load(dir.path()), 0u); // a folder reads as nothing
}

TEST(CPacklist, HugeLineCostsNoMoreThanItsCap) {
    // The line of 4,194,304 bytes yields one 31-byte identity, and LAST is found only if reading
    // resumes after that line's end.
    std::string file = "Pack=p\n" + std::string(4 * 1024 * 1024, 'Z') + "\nLAST\n";
    auto table = loaded(file);
    EXPECT_EQ(listed(table), (Listed{{std::string(31, 'Z'), "p"}, {"LAST", "p"}}));
}

} // namespace
} // namespace av

/*
 * Checks the list's rules on plain values, without a view. An aircraft record is formatted into
 * the nine cells of a row, rows are ordered by comparing their sort texts, and the number of
 * players becomes the caption. Sorting works on text rather than on the record's numbers, so the
 * parsing of leading integers decides which G and FUEL cells tie.
 */
#include "client_monitor/connections/core/player_list.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace av {
namespace {

TEST(PlayerList, RowTexts) {
    AircraftRecord r;
    r.userName.assign("alice");
    r.aircraftName.assign("F-15");
    r.packName.assign("jets");
    r.iff = 3;
    r.g = -2.5;
    r.maxG = 7.25;
    r.fuelPercent = 75.4;
    r.flap = 46;
    r.trim = -4;
    PlayerRow row;
    // The last argument chooses between the current G (false) and the maximum G (true).
    fillPlayerRow(row, r, "RUNWAY01", false);
    std::vector<std::string> texts;
    for (const auto& c : row.cells)
        texts.emplace_back(c.view());
    EXPECT_EQ(texts, (std::vector<std::string>{"alice", "F-15", "jets", "3", "RUNWAY01", "-2.5G",
                                               "75%", "46", "-4"}));
    // The same row is filled again, so an empty start position must clear the "RUNWAY01" left from
    // the first call.
    fillPlayerRow(row, r, "", true);
    EXPECT_EQ(row.cells[5].view(), "7.2G"); // max G, rounded as printf rounds 7.25
    EXPECT_EQ(row.cells[4].view(), "");

    struct FuelCase {
        double percent;
        std::string text;
    };
    // A negative percent means unknown and leaves the cell empty, whereas a real zero is shown.
    // Rounding to whole percents takes 99.5 to 100.
    for (const FuelCase& c : {FuelCase{-1.0, ""}, FuelCase{0.0, "0%"}, FuelCase{99.5, "100%"}}) {
        r.fuelPercent = c.percent;
        fillPlayerRow(row, r, "", false);
        EXPECT_EQ(row.cells[6].view(), c.text) << c.percent;
    }
    // An absurd percent (a tiny capacity) is cut to the cell's width, not overrun.
    r.fuelPercent = 1e300;
    fillPlayerRow(row, r, "", false);
    EXPECT_EQ(row.cells[6].size(), CellText::kCapacity);
}

TEST(PlayerList, LeadingInteger) {
    struct Case {
        std::string text;
        int value;
    };
    // Blanks and one sign may come before the digits, and reading stops at the first other
    // character, so "-2.5G" gives -2. Without digits the result is 0, and values outside int are
    // held at its limits.
    const Case cases[] = {
        {"7.5G", 7},
        {"7.1G", 7},
        {"-2.5G", -2},
        {"  +12x", 12},
        {"75%", 75},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {"99999999999%", INT_MAX},
        {"-99999999999", INT_MIN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(leadingInteger(c.text), c.value) << c.text;
}

TEST(PlayerList, Comparisons) {
    using C = RowComparison;
    struct Case {
        C comparison;
        std::string p, q;
        int ascending; // the result for direction +1; descending gives its negation
    };
    // An empty text goes after any other, except that the exact word "unknown" goes even after
    // empty where that rule applies. "Unknown" with a capital is ordinary text. Bytes from 0x80 up
    // compare as unsigned; as signed chars they would be negative and go before "a".
    const Case cases[] = {
        {C::Number, "7.5G", "7.1G", 0},
        {C::Number, "8.0G", "7.9G", 1},
        {C::Number, "-3", "2", -1},
        {C::Number, "", "5", 1},
        {C::Number, "5", "", -1},
        {C::Text, "abc", "ABD", -1},
        {C::Text, "Zulu", "alpha", 1},
        {C::Text, "same", "SAME", 0},
        {C::Text, "", "x", 1},
        {C::Text, "x", "", -1},
        {C::Text, "_a", "Za", -1}, // letters fold to lower case: "_" (0x5F) goes before "z"
        {C::Text, "\x82\xa0", "a", 1},
        {C::TextUnknownLast, "unknown", "zed", 1},
        {C::TextUnknownLast, "zed", "unknown", -1},
        {C::TextUnknownLast, "Unknown", "zed", -1},
        {C::TextUnknownLast, "", "unknown", -1},
    };
    // Only the sign of a comparison matters, so its size is reduced to 1, 0 or -1 before checking.
    auto signOf = [](int v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); };
    for (const Case& c : cases) {
        EXPECT_EQ(signOf(compareRowTexts(c.comparison, c.p, c.q, 1)), c.ascending)
            << c.p << " vs " << c.q;
        EXPECT_EQ(signOf(compareRowTexts(c.comparison, c.p, c.q, -1)), -c.ascending)
            << c.p << " vs " << c.q << " descending";
    }
}

// Each row's slot is its index in `texts`, so the result lists the original positions in sorted
// order and makes the order of ties visible.
std::vector<int> sortedSlots(std::vector<std::string> texts, int column, int direction) {
    std::vector<PlayerRow> rows(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        rows[i].slot = static_cast<int>(i);
        rows[i].sortText.assign(texts[i]);
    }
    sortPlayerRows(rows, column, direction);
    std::vector<int> slots;
    for (const auto& r : rows)
        slots.push_back(r.slot);
    return slots;
}

TEST(PlayerList, Sorting) {
    // G: 7.5G and 7.1G compare equal and keep their order in either direction.
    EXPECT_EQ(sortedSlots({"7.5G", "3.0G", "7.1G", "9.9G"}, 5, 1), (std::vector<int>{1, 0, 2, 3}));
    // Not the ascending result reversed: 9.9G leads and 3.0G ends, but the tied slots 0 and 2 stay
    // in that order.
    EXPECT_EQ(sortedSlots({"7.5G", "3.0G", "7.1G", "9.9G"}, 5, -1), (std::vector<int>{3, 0, 2, 1}));
    // FUEL: empty cells last ascending, first descending.
    EXPECT_EQ(sortedSlots({"", "50%", "", "20%"}, 6, 1), (std::vector<int>{3, 1, 0, 2}));
    EXPECT_EQ(sortedSlots({"50%", "", "20%"}, 6, -1), (std::vector<int>{1, 0, 2}));
    // User: "unknown" last ascending.
    EXPECT_EQ(sortedSlots({"unknown", "bob", "Alice"}, 0, 1), (std::vector<int>{2, 1, 0}));
    // Descending negates the whole comparison, so "unknown" comes first here.
    EXPECT_EQ(sortedSlots({"bob", "unknown", "Alice"}, 0, -1), (std::vector<int>{1, 0, 2}));
    // Pack has no "unknown" rule.
    EXPECT_EQ(sortedSlots({"unknown", "bob"}, 2, 1), (std::vector<int>{1, 0}));
    // Two "unknown" rows and an unknown column are harmless.
    EXPECT_EQ(sortedSlots({"unknown", "unknown", "a"}, 1, 1).front(), 2);
    EXPECT_EQ(sortedSlots({"b", "a"}, 9, 1), (std::vector<int>{0, 1}));
}

// The singular is used for zero as well as for one; the plural starts at two.
TEST(PlayerList, Caption) {
    EXPECT_EQ(playerCaption("Server1 - FIELD", 0), "Server1 - FIELD - 0 Player");
    EXPECT_EQ(playerCaption("Server1 - FIELD", 1), "Server1 - FIELD - 1 Player");
    EXPECT_EQ(playerCaption("Server1 - FIELD", 2), "Server1 - FIELD - 2 Players");
    EXPECT_EQ(playerCaption("Server1", 31), "Server1 - 31 Players");
}

} // namespace
} // namespace av

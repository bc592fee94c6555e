/*
 * Checks CListExCore by itself, with no window: sort state, columns, rows, the saved layout and
 * the rules for drawing. makeList builds a list with known widths, each test changes it through
 * its methods, and the getters must then agree. GetStateRecord doubles as a snapshot of sort
 * state, visibility, widths and order, so one comparison shows that a refused request changed none
 * of them. Record builds the same bytes by hand, including ones that do not fit together, to feed
 * ApplyStateRecord. Most requests answer false or -1 when refused, and the tests look at both the
 * answer and the state left behind.
 */
#include "listctrl/core/list_ex_core.h"

#include "common/profile.h"
#include "listctrl/core/cell_text_extent.h"
#include "listctrl/core/tint_colour.h"
#include "tests/common/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace av {
namespace {

using test::TempFolder;

// A list with n columns "C0".."Cn-1" of widths 50, 51, ... and the given hideable columns.
CListExCore makeList(int n, std::initializer_list<int> hideable = {}) {
    CListExCore list;
    // EXPECT and not ASSERT, because an ASSERT can only stand in a function that returns void.
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(list.InsertColumn(i, "C" + std::to_string(i), ColumnAlign::Left, 50 + i), i);
    for (int c : hideable)
        EXPECT_TRUE(list.SetColumnHideable(c, true));
    return list;
}

std::vector<std::string> headings(const CListExCore& list) {
    // Read in logical order, whatever the display order. The loop stays below the count, since
    // GetColumn gives a null pointer beyond it.
    std::vector<std::string> out;
    for (int i = 0; i < list.GetColumnCount(); ++i)
        out.push_back(list.GetColumn(i)->heading);
    return out;
}

// The state record of a list, built field by field.
class Record {
public:
    // The header takes eight bytes: the column count, then the signed sort state. The count is not
    // tied to the calls of column(), so records that contradict themselves can be built.
    Record(std::int32_t n, std::int32_t sort) {
        put32(static_cast<std::uint32_t>(n));
        put32(static_cast<std::uint32_t>(sort));
    }
    // Adds nine bytes: one for visibility, four for the width and four for the display position. A
    // record for n columns is therefore 8 + 9n bytes long, 35 for three. Returning the object lets
    // calls be chained.
    Record& column(std::uint8_t visible, std::uint32_t width, std::uint32_t position) {
        bytes_.push_back(visible);
        put32(width);
        put32(position);
        return *this;
    }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    // Low byte first, whatever the machine's own order: 0x3C becomes 3C 00 00 00. Negative values
    // arrive converted to unsigned, so -1 is four times FF.
    void put32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    std::vector<std::uint8_t> bytes_;
};

// ---- sort state ----

TEST(ListExCoreSort, ColumnClickFlipsTheSortColumnAndStartsOthersAscending) {
    struct Case {
        std::vector<int> clicks;
        std::vector<int> states; // after each click
    };
    // States are one-based so that the sign can hold the direction for column 0 too. Only the
    // present sort column is remembered: in 4, 0, 4 the return to column 4 starts ascending again,
    // giving 5, 1, 5.
    const Case cases[] = {
        {{2, 2, 2}, {3, -3, 3}}, {{0, 0}, {1, -1}}, {{1, 3}, {2, 4}},
        {{1, 1, 3}, {2, -2, 4}}, // another column starts ascending even from descending
        {{4, 0, 4}, {5, 1, 5}},
    };
    for (const auto& c : cases) {
        // A new list for each case, so the first click meets state 0.
        auto list = makeList(5);
        for (std::size_t i = 0; i < c.clicks.size(); ++i) {
            EXPECT_TRUE(list.OnColumnClick(c.clicks[i]));
            EXPECT_EQ(list.GetSortState(), c.states[i]) << "click " << i;
        }
    }
    auto list = makeList(5);
    // One past the last column and -1 are both refused, and the state stays 0.
    EXPECT_FALSE(list.OnColumnClick(5));
    EXPECT_FALSE(list.OnColumnClick(-1));
    EXPECT_EQ(list.GetSortState(), 0);
}

TEST(ListExCoreSort, SortStateMustNameAnExistingColumn) {
    auto list = makeList(3);
    EXPECT_TRUE(list.SetSortState(-3));
    EXPECT_EQ(list.GetSortColumn(), 2);
    EXPECT_FALSE(list.SetSortState(4));
    // The negative of INT32_MIN does not fit into 32 bits, so a check that simply takes the
    // absolute value would go wrong on it.
    EXPECT_FALSE(list.SetSortState(INT32_MIN));
    // A bad state refuses the whole call: the arrows stay off and the state stays -3, not half of
    // the request carried out.
    EXPECT_FALSE(list.SetSortIcon(true, -4));
    EXPECT_FALSE(list.GetSortIcon());
    EXPECT_EQ(list.GetSortState(), -3);
    EXPECT_TRUE(list.SetSortIcon(true, 1));
    EXPECT_EQ(list.GetSortState(), 1);
    // Arrows off keep the sort state; on again, they show on the same column.
    EXPECT_TRUE(list.SetSortIcon(false));
    EXPECT_EQ(list.GetSortState(), 1);
    // Zero is a valid state, meaning unsorted, and reads as column -1.
    EXPECT_TRUE(list.SetSortState(0));
    EXPECT_EQ(list.GetSortColumn(), -1);
}

TEST(ListExCoreSort, InsertingAndDeletingColumnsMovesTheSortStateAlong) {
    struct Case {
        const char* what;
        int sortState;
        bool insert; // else delete
        int column;
        int expected;
    };
    // The state has to keep naming the same column. With -3, column 2 descending, an insertion at
    // 1 moves that column to 3 and gives -4, while a deletion at 0 gives -2. Inserting at the sort
    // column's own index pushes it along. Index 9 on five columns appends and shifts nothing.
    const Case cases[] = {
        {"insert before the sort column", -3, true, 1, -4},
        {"insert at the sort column", 3, true, 2, 4},
        {"insert after the sort column", 3, true, 3, 3},
        {"append", 2, true, 9, 2},
        {"delete before the sort column", -3, false, 0, -2},
        {"delete the sort column", -3, false, 2, 0},
        {"delete after the sort column", 3, false, 4, 3},
        {"no sort column", 0, true, 0, 0},
    };
    for (const auto& c : cases) {
        // Fresh for each case, so every index in the table refers to five columns.
        auto list = makeList(5);
        ASSERT_TRUE(list.SetSortState(c.sortState));
        if (c.insert)
            EXPECT_GE(list.InsertColumn(c.column, "new", ColumnAlign::Left, 10), 0) << c.what;
        else
            EXPECT_TRUE(list.DeleteColumn(c.column)) << c.what;
        EXPECT_EQ(list.GetSortState(), c.expected) << c.what;
    }
}

// ---- columns ----

TEST(ListExCoreColumns, InsertKeepsDisplayPositionsAPermutation) {
    auto list = makeList(3);
    // The last argument is the display position: X becomes logical column 1 but is shown at place
    // 0, and the columns already there move up one place.
    EXPECT_EQ(list.InsertColumn(1, "X", ColumnAlign::Right, 30, 0), 1); // shown first
    EXPECT_EQ(headings(list), (std::vector<std::string>{"C0", "X", "C1", "C2"}));
    EXPECT_EQ(list.GetColumnOrderArray(), (std::vector<int>{1, 0, 2, 3}));
    EXPECT_EQ(list.InsertColumn(99, "Y", ColumnAlign::Center, 30), 4); // past the end appends
    // With no position given the new column goes to the end of the display order, and the earlier
    // rearrangement stays.
    EXPECT_EQ(list.GetColumnOrderArray(), (std::vector<int>{1, 0, 2, 3, 4}));
    // Past the end means append, but a negative index is refused with -1 and adds nothing.
    EXPECT_EQ(list.InsertColumn(-1, "Z", ColumnAlign::Left, 30), -1);
    EXPECT_EQ(list.GetColumnCount(), 5);

    EXPECT_TRUE(list.DeleteColumn(1));
    // Taking out X closes the gap in both numberings. Columns 2 and 3 become 1 and 2, and the
    // places 1, 2, 3 become 0, 1, 2, so the order is plain again.
    EXPECT_EQ(list.GetColumnOrderArray(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_FALSE(list.DeleteColumn(4));
    EXPECT_EQ(list.GetColumnCount(), 4);
}

TEST(ListExCoreColumns, CellsFollowInsertedAndDeletedColumns) {
    auto list = makeList(3);
    list.InsertItem(0, "a0", 7);
    list.SetItemText(0, 1, "a1");
    list.SetItemText(0, 2, "a2");
    // The row goes from a0, a1, a2 to a0, "", a1, a2, and deleting column 0 then leaves "", a1,
    // a2. If the cells did not shift with the columns, texts would turn up under the wrong
    // heading.
    list.InsertColumn(1, "X", ColumnAlign::Left, 10);
    EXPECT_EQ(list.GetItemText(0, 1), "");
    EXPECT_EQ(list.GetItemText(0, 2), "a1");
    EXPECT_TRUE(list.DeleteColumn(0));
    EXPECT_EQ(list.GetItemText(0, 0), "");
    EXPECT_EQ(list.GetItemText(0, 2), "a2");
    // Item data belongs to the row and not to its first cell, so it survives the loss of column 0.
    EXPECT_EQ(list.GetItemData(0), 7);
}

TEST(ListExCoreColumns, HiddenColumnKeepsItsTextsAndComesBackAtItsWidth) {
    auto list = makeList(5, {1, 2, 3, 4});
    list.InsertItem(0, "row0");
    ASSERT_EQ(list.GetColumnWidth(3), 53);

    // Hiding affects only the display. The width reads as 0, but the column keeps its index, its
    // texts and its own width of 53.
    EXPECT_TRUE(list.SetColumnVisible(3, false));
    EXPECT_FALSE(list.IsColumnVisible(3));
    EXPECT_EQ(list.GetColumnWidth(3), 0);
    EXPECT_TRUE(list.SetItemText(0, 3, "hidden text"));
    EXPECT_EQ(list.GetItemText(0, 3), "hidden text");

    EXPECT_TRUE(list.SetColumnVisible(3, true));
    EXPECT_EQ(list.GetColumnWidth(3), 53);
    EXPECT_EQ(list.GetItemText(0, 3), "hidden text");

    // A width set while hidden is the one it comes back with.
    list.SetColumnVisible(3, false);
    // The call succeeds although the reported width stays 0: the new value is stored for the next
    // showing.
    EXPECT_TRUE(list.SetColumnWidth(3, 120));
    EXPECT_EQ(list.GetColumnWidth(3), 0);
    list.SetColumnVisible(3, true);
    EXPECT_EQ(list.GetColumnWidth(3), 120);
}

TEST(ListExCoreColumns, OnlyHideableColumnsHideAndTheFirstNeverDoes) {
    auto list = makeList(4);
    // Columns start out fixed, so the owner has to name the ones that may hide.
    EXPECT_EQ(list.GetHideableCount(), 0);
    EXPECT_FALSE(list.SetColumnVisible(2, false));
    EXPECT_TRUE(list.IsColumnVisible(2));
    // The first column is refused as hideable, so at least one column stays visible whatever the
    // user hides.
    EXPECT_FALSE(list.SetColumnHideable(0, true));
    EXPECT_FALSE(list.SetColumnHideable(4, true));
    EXPECT_TRUE(list.SetColumnHideable(2, true));
    EXPECT_TRUE(list.SetColumnHideable(3, true));
    EXPECT_EQ(list.GetHideableCount(), 2);
    EXPECT_TRUE(list.SetColumnVisible(2, false));
    // Making it fixed again shows it first.
    EXPECT_TRUE(list.SetColumnHideable(2, false));
    EXPECT_TRUE(list.IsColumnVisible(2));
    // Column 3 alone is left, as column 2 has just been made fixed.
    EXPECT_EQ(list.GetHideableCount(), 1);

    // The column that moves into first place becomes fixed and shown.
    EXPECT_TRUE(list.SetColumnHideable(1, true));
    EXPECT_TRUE(list.SetColumnVisible(1, false));
    // The hidden column 1 becomes column 0 here. Were it left hidden, the rule for the first
    // column would be broken, so it is shown and loses its hideable mark.
    EXPECT_TRUE(list.DeleteColumn(0));
    EXPECT_TRUE(list.IsColumnVisible(0));
    EXPECT_FALSE(list.IsColumnHideable(0));
}

TEST(ListExCoreColumns, OrderArrayTakesOnlyPermutations) {
    auto list = makeList(4);
    // In turn: too short, a column named twice, an index too high, a negative one, and one entry
    // too many. Accepting one of these would lose a column or show it twice.
    const std::vector<std::vector<int>> refused = {
        {0, 1, 2}, {0, 1, 2, 2}, {0, 1, 2, 4}, {-1, 0, 1, 2}, {0, 1, 2, 3, 4}};
    for (const auto& order : refused)
        EXPECT_FALSE(list.SetColumnOrderArray(order));
    EXPECT_EQ(list.GetColumnOrderArray(), (std::vector<int>{0, 1, 2, 3}));
    // Entry p names the column shown at place p, so column 3 comes first and column 1 last. A
    // column's own position field is the inverse: column 3 has position 0.
    const std::vector<int> moved{3, 0, 2, 1};
    EXPECT_TRUE(list.SetColumnOrderArray(moved));
    EXPECT_EQ(list.GetColumnOrderArray(), moved);
    EXPECT_EQ(list.GetColumn(3)->position, 0);
}

TEST(ListExCoreColumns, RequestsOutsideTheListChangeNothing) {
    auto list = makeList(2);
    list.InsertItem(0, "a");
    EXPECT_EQ(list.GetColumn(2), nullptr);
    EXPECT_FALSE(list.SetColumn(2, "x", ColumnAlign::Left));
    EXPECT_FALSE(list.SetColumnWidth(-1, 10));
    // A negative width is refused, and the 51 from makeList stays.
    EXPECT_FALSE(list.SetColumnWidth(1, -5));
    EXPECT_EQ(list.GetColumnWidth(1), 51);
    EXPECT_FALSE(list.SetItemText(1, 0, "x"));
    EXPECT_FALSE(list.SetItemText(0, 2, "x"));
    EXPECT_FALSE(list.SetItemData(-1, 1));
    EXPECT_FALSE(list.DeleteItem(1));
    // Rows follow the rule of the columns: beyond the end appends, below zero is refused.
    EXPECT_EQ(list.InsertItem(-1, "x"), -1);
    // Reads outside the list give an empty text and 0, the same as an empty cell and unset data,
    // so a caller that must tell them apart has to check the counts.
    EXPECT_EQ(list.GetItemText(0, 5), "");
    EXPECT_EQ(list.GetItemData(3), 0);
    EXPECT_EQ(list.GetItemCount(), 1);
    EXPECT_EQ(list.GetItemText(0, 0), "a");
}

// ---- rows ----

TEST(ListExCoreRows, InsertPastTheEndAppendsAndFindSearchesFromAfterTheStart) {
    auto list = makeList(2);
    EXPECT_EQ(list.InsertItem(0, "b", 20), 0);
    EXPECT_EQ(list.InsertItem(0, "a", 10), 0);
    // The rows are now a, b, c with data 10, 20, 10. The repeated 10 lets the search cases show
    // which of the two is found first.
    EXPECT_EQ(list.InsertItem(100, "c", 10), 2);
    EXPECT_EQ(list.GetItemText(1, 0), "b");

    struct Case {
        std::intptr_t data;
        int start;
        bool wrap;
        int expected;
    };
    // The search begins after the start row, so -1 covers the list from the top. From 0, data 10
    // is found at row 2; from 2 it is found only by wrapping round to row 0. Wrapping reaches the
    // start row itself last, which is how 20 is found from 1. A start of 50 lies past the end and
    // wraps to the top.
    const Case cases[] = {
        {10, -1, false, 0}, {10, 0, false, 2},  {10, 2, false, -1}, {10, 2, true, 0},
        {20, 1, true, 1},   {20, 1, false, -1}, {30, -1, true, -1}, {10, 50, true, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(list.FindItemByData(c.data, c.start, c.wrap), c.expected)
            << c.data << " from " << c.start << (c.wrap ? " wrapping" : "");
}

// Passed to the comparison by address, so that a plain function can report its arguments back to
// the test.
struct CompareLog {
    std::vector<std::pair<std::intptr_t, std::intptr_t>> calls;
    std::intptr_t param = 0;
};

// Logs the pair before reading through the two addresses, then orders by the ints they point to.
// The received param is stored to show that it arrives unchanged.
int byOwnerValue(std::intptr_t a, std::intptr_t b, std::intptr_t param) {
    auto* log = reinterpret_cast<CompareLog*>(param);
    log->calls.emplace_back(a, b);
    log->param = param;
    const int va = *reinterpret_cast<const int*>(a);
    const int vb = *reinterpret_cast<const int*>(b);
    return va < vb ? -1 : (va > vb ? 1 : 0);
}

TEST(ListExCoreRows, OwnerComparisonReceivesItsOwnItemDataAndValue) {
    // The value 10 occurs twice, which is what makes the order of equal rows visible.
    const std::array<int, 5> values{40, 10, 30, 10, 20};
    auto list = makeList(2);
    std::set<std::intptr_t> owned;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const auto data = reinterpret_cast<std::intptr_t>(&values[i]);
        owned.insert(data);
        const int row = list.InsertItem(static_cast<int>(i), std::to_string(values[i]), data);
        // The second cell records the row's insertion number, so rows with equal values can be
        // told apart after sorting.
        list.SetItemText(row, 1, "cell" + std::to_string(i));
    }
    list.SetItemTextColor(0, Rgb{0, 0, 255});

    CompareLog log;
    std::vector<int> oldRows;
    ASSERT_TRUE(list.SortItems(&byOwnerValue, reinterpret_cast<std::intptr_t>(&log), &oldRows));
    // The loop over the calls would prove nothing if there had been none.
    ASSERT_FALSE(log.calls.empty());
    EXPECT_EQ(log.param, reinterpret_cast<std::intptr_t>(&log));
    for (const auto& [a, b] : log.calls) {
        EXPECT_TRUE(owned.count(a));
        EXPECT_TRUE(owned.count(b));
    }
    std::vector<std::string> firstCells;
    std::vector<std::string> secondCells;
    for (int r = 0; r < list.GetItemCount(); ++r) {
        firstCells.emplace_back(list.GetItemText(r, 0));
        secondCells.emplace_back(list.GetItemText(r, 1));
    }
    EXPECT_EQ(firstCells, (std::vector<std::string>{"10", "10", "20", "30", "40"}));
    // Equal rows keep their order, and every cell and the colour travel with their row.
    EXPECT_EQ(secondCells, (std::vector<std::string>{"cell1", "cell3", "cell4", "cell2", "cell0"}));
    // Entry r is the former row of the row now at r. The two tens were rows 1 and 3 and keep that
    // order; 40, first before, is now last and has brought its colour to row 4.
    EXPECT_EQ(oldRows, (std::vector<int>{1, 3, 4, 2, 0}));
    EXPECT_EQ(list.GetItemTextColor(4), (Rgb{0, 0, 255}));
    EXPECT_FALSE(list.GetItemTextColor(0));
    // A missing comparison is refused and not called.
    EXPECT_FALSE(list.SortItems(nullptr, 0));
}

// Claims that a comes before b and also that b comes before a. Such an answer breaks what
// std::sort demands, so the list must cope with it without leaving its bounds.
int alwaysLess(std::intptr_t, std::intptr_t, std::intptr_t) {
    return -1;
}
// The parameter d is the direction: with 1, smaller values come first and zeros last, and with -1
// both are turned round. Two zeros get the answer d whichever is asked first, so with 1 each
// claims to come after the other.
int emptyCellsRule(std::intptr_t a, std::intptr_t b, std::intptr_t d) {
    // An owner's rule that puts an empty cell after everything, even after another empty one.
    if (a == 0)
        return static_cast<int>(d);
    if (b == 0)
        return static_cast<int>(-d);
    // Reached only when neither value is zero; equal values give 0 here and so are consistent.
    return a < b ? static_cast<int>(-d) : (a > b ? static_cast<int>(d) : 0);
}

TEST(ListExCoreRows, InconsistentComparisonsStillGiveAPermutation) {
    struct Case {
        CListExCore::CompareFunc compare;
        std::intptr_t param;
    };
    const Case cases[] = {{&alwaysLess, 0}, {&emptyCellsRule, -1}, {&emptyCellsRule, 1}};
    for (const auto& c : cases) {
        CListExCore list = makeList(1);
        // Every third row gets data 0, which makes 34 empty ones. For the others i * 37 modulo the
        // prime 101 gives distinct, non-zero values in mixed order.
        for (int i = 0; i < 100; ++i)
            list.InsertItem(i, std::to_string(i), (i % 3 == 0) ? 0 : (i * 37) % 101);
        std::vector<int> oldRows;
        ASSERT_TRUE(list.SortItems(c.compare, c.param, &oldRows));
        // Which order comes out is left open. Sorted, the old row numbers must read 0 to 99, which
        // means that no row was lost or doubled.
        std::vector<int> sorted = oldRows;
        std::sort(sorted.begin(), sorted.end());
        for (int i = 0; i < 100; ++i) {
            ASSERT_EQ(sorted[static_cast<std::size_t>(i)], i);
            // The texts show that the rows moved as oldRows says, and not only that its numbers
            // are complete.
            EXPECT_EQ(list.GetItemText(i, 0), std::to_string(oldRows[static_cast<std::size_t>(i)]));
        }
    }
}

// Owners that update rows in place ask for the order first and move rows only when it differs.
TEST(ListExCoreRows, SortedOrderMovesNothingAndApplyOrderTakesOnlyPermutations) {
    const std::array<int, 4> values{30, 10, 40, 20};
    auto list = makeList(1);
    for (std::size_t i = 0; i < values.size(); ++i)
        list.InsertItem(static_cast<int>(i), std::to_string(values[i]),
                        reinterpret_cast<std::intptr_t>(&values[i]));
    const auto texts = [&] {
        std::vector<std::string> out;
        for (int r = 0; r < list.GetItemCount(); ++r)
            out.emplace_back(list.GetItemText(r, 0));
        return out;
    };
    CompareLog log;
    const std::vector<int> order =
        list.SortedOrder(&byOwnerValue, reinterpret_cast<std::intptr_t>(&log));
    // The values 10, 20, 30, 40 stand in rows 1, 3, 0 and 2. The texts checked next show that
    // asking for this order moved nothing.
    EXPECT_EQ(order, (std::vector<int>{1, 3, 0, 2}));
    EXPECT_EQ(texts(), (std::vector<std::string>{"30", "10", "40", "20"}));
    EXPECT_TRUE(list.SortedOrder(nullptr, 0).empty());

    // An empty order is refused for a list with rows. That is also what SortedOrder returns
    // without a comparison, so passing its answer straight on moves nothing. The others have a
    // wrong length, a repeat or an index out of range.
    const std::vector<std::vector<int>> refused{{},           {0, 1, 2},    {0, 1, 2, 3, 0},
                                                {0, 1, 1, 3}, {0, 1, 2, 4}, {-1, 1, 2, 3}};
    for (const auto& bad : refused)
        EXPECT_FALSE(list.ApplyOrder(bad)) << bad.size();
    EXPECT_EQ(texts(), (std::vector<std::string>{"30", "10", "40", "20"}));

    ASSERT_TRUE(list.ApplyOrder(order));
    EXPECT_EQ(texts(), (std::vector<std::string>{"10", "20", "30", "40"}));
    // Once the order is applied the next answer is 0, 1, 2, 3, by which an owner can see that no
    // rows need moving.
    EXPECT_EQ(list.SortedOrder(&byOwnerValue, reinterpret_cast<std::intptr_t>(&log)),
              (std::vector<int>{0, 1, 2, 3}));
}

// ---- saved layout ----

TEST(ListExCoreState, SaveAndRestoreReproduceTheLayoutInANewList) {
    TempFolder folder;
    Profile profile(folder / "settings.ini");
    {
        // This list ends with the inner scope, so what the second one shows can have come only
        // from the profile.
        auto list = makeList(5, {1, 2, 3, 4});
        // The user drags column 4 to the front, hides column 2 and widens column 1.
        ASSERT_TRUE(list.SetColumnOrderArray(std::vector<int>{4, 0, 1, 2, 3}));
        ASSERT_TRUE(list.SetColumnVisible(2, false));
        ASSERT_TRUE(list.SetColumnWidth(1, 300));
        // Two clicks on column 3 bring the state to 4 and then to -4, so the saved direction is
        // checked as well as the column.
        ASSERT_TRUE(list.OnColumnClick(3));
        ASSERT_TRUE(list.OnColumnClick(3));
        ASSERT_TRUE(list.SaveState(profile, "ConnectDlg", "ListCtrl"));
    }
    // The owner first creates the same columns and marks them as hideable. The record adds no
    // columns and carries no headings.
    auto restored = makeList(5, {1, 2, 3, 4});
    EXPECT_TRUE(restored.RestoreState(profile, "ConnectDlg", "ListCtrl"));
    EXPECT_EQ(restored.GetSortState(), -4);
    EXPECT_EQ(restored.GetColumnOrderArray(), (std::vector<int>{4, 0, 1, 2, 3}));
    const std::array<bool, 5> visible{true, true, false, true, true};
    // Column 2 reads 0 because it was restored hidden; its stored width of 52 shows once it is
    // made visible.
    const std::array<int, 5> widths{50, 300, 0, 53, 54};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(restored.IsColumnVisible(i), visible[static_cast<std::size_t>(i)]) << i;
        EXPECT_EQ(restored.GetColumnWidth(i), widths[static_cast<std::size_t>(i)]) << i;
    }
    restored.SetColumnVisible(2, true);
    EXPECT_EQ(restored.GetColumnWidth(2), 52);
}

TEST(ListExCoreState, RecordIsWrittenAsLetterPairs) {
    TempFolder folder;
    Profile profile(folder / "settings.ini");
    auto list = makeList(1);
    ASSERT_TRUE(list.SetColumnWidth(0, 0x3C));
    ASSERT_TRUE(list.SetSortState(-1));
    ASSERT_TRUE(list.SaveState(profile, "DialogData", "ListCtrl"));
    // n = 1, sort = -1 (FF FF FF FF), visible 1, width 0x3C, position 0.
    EXPECT_EQ(list.GetStateRecord(), Record(1, -1).column(1, 0x3C, 0).bytes());
    EXPECT_NE(
        test::readBytes(folder / "settings.ini").find("ListCtrl=BAAAAAAAPPPPPPPPBAMDAAAAAAAAAAAA"),
        std::string::npos)
        << test::readBytes(folder / "settings.ini");
}

TEST(ListExCoreState, NothingToSaveOrRestoreWithoutColumns) {
    TempFolder folder;
    Profile profile(folder / "settings.ini");
    CListExCore empty;
    EXPECT_FALSE(empty.SaveState(profile, "S", "K"));
    // A refused save must not even create the file.
    EXPECT_FALSE(std::filesystem::exists(folder / "settings.ini"));
    auto list = makeList(2);
    ASSERT_TRUE(list.SaveState(profile, "S", "K"));
    // The record exists, but a list without columns has nothing to apply it to.
    EXPECT_FALSE(empty.RestoreState(profile, "S", "K"));
    EXPECT_FALSE(list.RestoreState(profile, "S", "Missing"));
    // Text that is not in the letter form is a failure. A readable record made for other columns
    // is merely ignored, as the next test shows.
    ASSERT_TRUE(profile.writeString("S", "Bad", "not letters"));
    EXPECT_FALSE(list.RestoreState(profile, "S", "Bad"));
}

TEST(ListExCoreState, RecordsForOtherColumnsAreIgnored) {
    // Written for 8 columns, read by a list that now has 9.
    Record eight(8, 2);
    // All columns hidden, narrow and in reverse order: if any part of this record were applied,
    // the snapshots would differ.
    for (std::uint32_t i = 0; i < 8; ++i)
        eight.column(0, 10, 7 - i);
    // The header promises three columns, which takes 35 bytes, but only two follow, giving 26.
    Record shortened = Record(3, 1).column(1, 10, 0).column(1, 10, 1);
    std::vector<std::uint8_t> longer =
        Record(3, 1).column(1, 9, 2).column(1, 9, 1).column(1, 9, 0).bytes();
    // Complete for three columns at 35 bytes, then one more: the length has to match exactly and
    // not merely suffice.
    longer.push_back(0);
    const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> cases = {
        {"eight columns", eight.bytes()},
        {"column count disagrees with the length", shortened.bytes()},
        {"one byte too many", longer},
        {"negative count", Record(-1, 0).bytes()},
        {"shorter than its header", {1, 0, 0}},
        {"empty", {}},
    };
    for (const auto& [what, bytes] : cases) {
        // The record for eight columns meets a list of nine. The others meet three, so there it is
        // the length or the header that keeps them out.
        const int n = std::string(what) == "eight columns" ? 9 : 3;
        auto list = makeList(n, {1, 2});
        // A state other than the default, so that a reset to unsorted would be noticed too.
        list.SetSortState(-1);
        const auto before = list.GetStateRecord();
        // True means nothing went wrong, not that something was applied; the snapshot shows that
        // nothing was.
        EXPECT_TRUE(list.ApplyStateRecord(bytes)) << what;
        EXPECT_EQ(list.GetStateRecord(), before) << what;
    }
}

TEST(ListExCoreState, BadRecordsAreRefusedOrAppliedInPart) {
    // Begins sorted by column 0 with widths 50, 51 and 52 in plain order, so each value taken from
    // a record stands out.
    auto fresh = [] {
        auto list = makeList(3, {1, 2});
        list.SetSortState(1);
        return list;
    };
    {
        SCOPED_TRACE("sort state beyond the columns: nothing applied");
        auto list = fresh();
        const auto before = list.GetStateRecord();
        for (int sort : {4, -4, INT32_MIN}) {
            // Each width and the order differ from the list's own, so a partial application before
            // the sort state is checked would show in the snapshot.
            auto rec = Record(3, sort).column(0, 99, 2).column(0, 99, 1).column(1, 99, 0);
            EXPECT_FALSE(list.ApplyStateRecord(rec.bytes()));
            EXPECT_EQ(list.GetStateRecord(), before);
        }
    }
    {
        SCOPED_TRACE("position out of range in column 1: applied up to it, order kept");
        auto list = fresh();
        // Column 0 is taken in full. In column 1 the visibility and the width are taken before
        // position 3 is found to be too high for three columns, and there the reading stops, so
        // column 2 keeps its 52. The order is set only after all positions have been read, so it
        // does not change.
        auto rec = Record(3, -2).column(1, 70, 1).column(0, 80, 3).column(0, 90, 0);
        EXPECT_FALSE(list.ApplyStateRecord(rec.bytes()));
        EXPECT_EQ(list.GetSortState(), -2);
        EXPECT_EQ(list.GetColumnWidth(0), 70);
        EXPECT_FALSE(list.IsColumnVisible(1));
        EXPECT_TRUE(list.IsColumnVisible(2)); // not reached
        EXPECT_EQ(list.GetColumnWidth(2), 52);
        EXPECT_EQ(list.GetColumnOrderArray(), (std::vector<int>{0, 1, 2}));
        // The width of 80 was stored although the column was hidden by the same entry.
        list.SetColumnVisible(1, true);
        EXPECT_EQ(list.GetColumnWidth(1), 80);
    }
    {
        SCOPED_TRACE("negative position reads as out of range");
        auto list = fresh();
        // 0xFFFFFFFF is -1 as a signed number. It is turned down in the first column, before it
        // could be used as an index.
        auto rec = Record(3, 0).column(1, 70, 0xFFFFFFFF).column(1, 80, 0).column(1, 90, 1);
        EXPECT_FALSE(list.ApplyStateRecord(rec.bytes()));
        EXPECT_EQ(list.GetColumnOrderArray(), (std::vector<int>{0, 1, 2}));
    }
    {
        SCOPED_TRACE("positions that are not a permutation: order kept");
        auto list = fresh();
        // Positions 1, 1, 0 are each in range, so the clash shows only when all are read. By then
        // the widths have been applied, including the last one, 90.
        auto rec = Record(3, 3).column(1, 70, 1).column(1, 80, 1).column(1, 90, 0);
        EXPECT_FALSE(list.ApplyStateRecord(rec.bytes()));
        EXPECT_EQ(list.GetColumnOrderArray(), (std::vector<int>{0, 1, 2}));
        EXPECT_EQ(list.GetColumnWidth(2), 90);
    }
    {
        SCOPED_TRACE("a fixed column stays shown; widths use 16 bits");
        auto list = fresh();
        // Of 0x00010046 only the low half counts, 0x46. The low half is read as signed, so 0xFFFF
        // is -1 and the width stays 51, while 0x7FFF is the largest that passes. Column 0 ignores
        // its cleared visible byte. Positions 2, 0, 1 put column 1 first, then 2, then 0.
        auto rec = Record(3, 0).column(0, 0x00010046, 2).column(1, 0xFFFF, 0).column(1, 0x7FFF, 1);
        // Still a success: an unusable width or a hidden fixed column is passed over without
        // refusing the record.
        EXPECT_TRUE(list.ApplyStateRecord(rec.bytes()));
        EXPECT_TRUE(list.IsColumnVisible(0));
        EXPECT_EQ(list.GetColumnWidth(0), 0x46);
        EXPECT_EQ(list.GetColumnWidth(1), 51); // reads as -1: not a width
        EXPECT_EQ(list.GetColumnWidth(2), 0x7FFF);
        EXPECT_EQ(list.GetColumnOrderArray(), (std::vector<int>{1, 2, 0}));
    }
}

// Takes the vector by value because it sorts it. Sorted, a permutation of n columns must read 0,
// 1, ..., n - 1; a repeat, a gap or a negative number breaks this at some index.
bool isPermutation(std::vector<int> order) {
    std::sort(order.begin(), order.end());
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (order[i] != static_cast<int>(i))
            return false;
    }
    return true;
}

TEST(ListExCoreState, TruncatedAndScrambledRecordsKeepTheColumnsConsistent) {
    // Given an unusual order, a hidden column and a descending state, so that most damaged bytes
    // meet a value that matters.
    auto source = makeList(4, {1, 2, 3});
    source.SetColumnOrderArray(std::vector<int>{3, 1, 0, 2});
    source.SetColumnVisible(2, false);
    source.SetSortState(-2);
    const auto good = source.GetStateRecord();
    // The full record has 8 + 4 * 9 = 44 bytes, and each shorter length from 0 to 43 is tried.
    // None fits four columns, so each is ignored with success.
    for (std::size_t len = 0; len < good.size(); ++len) {
        auto list = makeList(4, {1, 2, 3});
        const auto before = list.GetStateRecord();
        EXPECT_TRUE(list.ApplyStateRecord(ByteView(good).first(len))) << len;
        EXPECT_EQ(list.GetStateRecord(), before) << len;
    }
    // A fixed seed gives the same bytes in each run, so a failing round can be repeated by its
    // number.
    std::mt19937 random(7);
    for (int round = 0; round < 2000; ++round) {
        auto bytes = good;
        // One to four bytes are overwritten per round, so faults occur alone and together.
        const int flips = 1 + round % 4;
        for (int f = 0; f < flips; ++f)
            bytes[random() % bytes.size()] = static_cast<std::uint8_t>(random());
        auto list = makeList(4, {1, 2, 3});
        // The result is not looked at, since a damaged record may be applied, ignored or refused.
        // The three rules checked below must hold in each of these cases.
        list.ApplyStateRecord(bytes);
        ASSERT_TRUE(isPermutation(list.GetColumnOrderArray())) << round;
        ASSERT_LE(std::abs(list.GetSortState()), 4) << round;
        ASSERT_TRUE(list.IsColumnVisible(0)) << round;
    }
}

// ---- drawing rules ----

TEST(ListExCoreDrawing, TintLightensOrDarkensTheBackground) {
    struct Case {
        Rgb background;
        Rgb tint;
    };
    // When all channels are above 240, each loses 8: 241 becomes 233. If one is 240 or less, each
    // gains a tenth, rounded down and limited to 255. So 231 becomes 254, 232 becomes 255, 9 stays
    // 9, 10 becomes 11 and 19 becomes 20.
    const Case cases[] = {
        {{255, 255, 255}, {247, 247, 247}}, {{100, 200, 240}, {110, 220, 255}},
        {{241, 241, 241}, {233, 233, 233}}, {{241, 241, 240}, {255, 255, 255}},
        {{231, 232, 0}, {254, 255, 0}},     {{9, 10, 19}, {9, 11, 20}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sortColumnTint(c.background), c.tint)
            << int(c.background.r) << "," << int(c.background.g) << "," << int(c.background.b);
    }
    // The background and its tint need no columns.
    CListExCore list;
    list.SetBkColor({100, 200, 240});
    EXPECT_EQ(list.GetTintColor(), (Rgb{110, 220, 255}));
}

TEST(ListExCoreDrawing, TintFollowsTheVisibleSortColumnAndNeedsMoreThan8Bits) {
    auto list = makeList(4, {2});
    // The second argument is a sort state: 3 is column 2. Being tinted takes three things at once,
    // the switch, the sort column and its visibility, so hiding the column ends it and showing it
    // brings it back.
    EXPECT_TRUE(list.SetSortColumnTint(true, 3));
    EXPECT_TRUE(list.IsColumnTinted(2));
    EXPECT_FALSE(list.IsColumnTinted(1));
    list.SetColumnVisible(2, false);
    EXPECT_FALSE(list.IsColumnTinted(2));
    list.SetColumnVisible(2, true);
    EXPECT_TRUE(list.IsColumnTinted(2));
    // A click on another column takes the tint along without a further call.
    list.OnColumnClick(1);
    EXPECT_TRUE(list.IsColumnTinted(1));
    EXPECT_FALSE(list.IsColumnTinted(2));

    list.SetDisplayDepth(8);
    // At 8 bits the request is refused and the tint that was on is reported as off. Sorting and
    // arrows do not depend on the depth.
    EXPECT_FALSE(list.SetSortColumnTint(true));
    EXPECT_FALSE(list.GetSortColumnTint());
    EXPECT_FALSE(list.IsColumnTinted(1));
    EXPECT_TRUE(list.SetSortIcon(true, -4)); // arrows still work
    EXPECT_EQ(list.GetSortState(), -4);
}

TEST(ListExCoreDrawing, TextExtentDecidesWhetherACellIsCutOff) {
    struct Case {
        int cellLeft, cellWidth, textWidth;
        ColumnAlign align;
        int column;
        TextExtent expected;
    };
    // Column 0 adds 4 pixels to the text and the others 12, split evenly between the sides.
    // Right-aligned, 62 pixels end at 110 and start at 48; centred, 19 of the 38 spare pixels lie
    // on the left, giving 29. A width of 88 + 12 = 100 just fits, while 101 is cut off and starts
    // at the cell's left edge for right alignment too.
    const Case cases[] = {
        {0, 100, 50, ColumnAlign::Left, 0, {0, 54, false}},
        {0, 100, 50, ColumnAlign::Left, 1, {0, 62, false}},
        {10, 100, 50, ColumnAlign::Right, 2, {48, 62, false}},
        {10, 100, 50, ColumnAlign::Center, 2, {29, 62, false}},
        {0, 100, 88, ColumnAlign::Left, 1, {0, 100, false}}, // exactly fits
        {0, 100, 89, ColumnAlign::Right, 1, {0, 101, true}},
        {0, 100, 97, ColumnAlign::Left, 0, {0, 101, true}},
    };
    for (const auto& c : cases) {
        const auto e = cellTextExtent(c.cellLeft, c.cellWidth, c.textWidth, c.align, c.column);
        EXPECT_EQ(e.left, c.expected.left) << c.textWidth;
        EXPECT_EQ(e.width, c.expected.width) << c.textWidth;
        EXPECT_EQ(e.cutOff, c.expected.cutOff) << c.textWidth;
    }
    // A tip as high as the cell, or one pixel higher, keeps the cell's top. A taller one moves up:
    // 22 pixels over a cell of 18 start at 97 and not at 100.
    EXPECT_EQ(labelTipTop(100, 18, 18), 100);
    EXPECT_EQ(labelTipTop(100, 18, 19), 100);
    EXPECT_EQ(labelTipTop(100, 18, 22), 97);
}

} // namespace
} // namespace av

/*
 * Drives a shown CListCtrlEx the way its owners and a user do, and checks that Qt's header, model
 * and pixels agree with what the list reports. setUp and addRows build the list, clickHeader and
 * movePointer feed it mouse events, and headerView and pixelAt read back the header and the drawn
 * result. Signal spies on the model count notices, so a test can tell a real change from a rewrite
 * of the same value. Showing, deferred painting and queued tip checks need the event loop, hence
 * the processEvents calls between a change and the look at its outcome. Sort tests pass addresses
 * as item data, so the keys must outlive the sort.
 */
#include "listctrl/qt/list_ctrl_ex.h"

#include "common/profile.h"
#include "listctrl/core/cell_text_extent.h"
#include "listctrl/qt/label_tip_ctrl.h"
#include "listctrl/qt/list_view_ex.h"
#include "tests/common/temp_folder.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPixmap>
#include <QRegion>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace av {
namespace {

using test::TempFolder;

// The drag bit makes the header's sections movable and the tip bit lets a cut-off cell show its
// tip. Tests that replace this value with kFullRowSelect alone check that each of the two goes
// away.
constexpr unsigned kOwnerStyle =
    CListExCore::kFullRowSelect | CListExCore::kHeaderDragDrop | CListExCore::kLabelTip;

// A shown list with n columns "C0".."Cn-1" of widths 60, 61, ... as the owners set it up.
void setUp(CListCtrlEx& list, int n, std::initializer_list<int> hideable = {}) {
    // The style comes before the columns and before show(), so the list is first shown with
    // dragging and tips already on.
    list.SetExtendedStyle(kOwnerStyle);
    // Widths differ by column, so a width that ends up on the wrong column is noticed: column 3
    // has 63. A failing ASSERT leaves only this helper, not the calling test.
    for (int i = 0; i < n; ++i)
        ASSERT_EQ(list.InsertColumn(i, QString("C%1").arg(i), ColumnAlign::Left, 60 + i), i);
    // Hideability needs an existing column and is refused for column 0, so this follows the
    // insertions and callers pass indices from 1 up.
    for (int c : hideable)
        ASSERT_TRUE(list.SetColumnHideable(c, true));
    // Wide enough for the largest list here: nine columns take 60 + ... + 68 = 576 pixels, so each
    // section lies inside the header where clickHeader can hit it.
    list.resize(700, 300);
    list.show();
    // Lets the show and layout events run, so that section positions and cell rectangles are
    // settled before a test reads them.
    QCoreApplication::processEvents();
}

// Row r gets item data 100 + r and texts that name their own place, such as "r1c2". InsertItem
// fills only the first cell, so the others are written from column 1 on. Data and row index stay
// distinguishable: row 5 carries 105.
void addRows(CListCtrlEx& list, int rows) {
    for (int r = 0; r < rows; ++r) {
        ASSERT_EQ(list.InsertItem(r, QString("r%1").arg(r), 100 + r), r);
        for (int c = 1; c < list.GetColumnCount(); ++c)
            list.SetItemText(r, c, QString("r%1c%2").arg(r).arg(c));
    }
}

// Takes a logical column. sectionViewportPosition translates it to the place on screen, so the
// right section is hit even after columns were moved. The middle of the section keeps clear of the
// resize handles at its edges.
void clickHeader(CListCtrlEx& list, int column) {
    QHeaderView* h = list.header();
    const QPoint at(h->sectionViewportPosition(column) + h->sectionSize(column) / 2,
                    h->height() / 2);
    // Item views receive mouse input through their viewport, so the click goes there and not to
    // the header widget itself.
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, at);
}

// Sends the move straight to the viewport without touching the real cursor. sendEvent returns
// after the event was handled, so the tip can be checked at once. No button is down, which makes
// it a hover and not a drag.
void movePointer(CListCtrlEx& list, const QPoint& viewportPos) {
    QMouseEvent move(QEvent::MouseMove, viewportPos, list.viewport()->mapToGlobal(viewportPos),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &move);
}

// A point inside the cell, a few pixels from its left edge.
QPoint inCell(const CListCtrlEx& list, int row, int column) {
    // The rectangle depends on scrolling, widths and hidden columns, so call this again after a
    // change instead of keeping the point. Eight pixels in still lies inside the 40-pixel column
    // of the tip tests.
    const QRect cell = list.visualRect(list.model()->index(row, column));
    return {cell.left() + 8, cell.center().y()};
}

// A copy of what the header displays, held by value so that it outlives its list and can be
// compared with the header of another one.
struct HeaderView {
    std::vector<int> order; // logical columns left to right
    // Indexed by logical column, as are the widths, while order is indexed by place on screen.
    std::vector<bool> hidden;
    std::vector<int> widths; // shown columns only, 0 for hidden ones
    int sortSection;
    Qt::SortOrder sortOrder;
    bool sortShown;
};

HeaderView headerView(const CListCtrlEx& list) {
    const QHeaderView* h = list.header();
    HeaderView v;
    // Walks the places on screen: with column 4 dragged to the front of five the result is 4, 0,
    // 1, 2, 3.
    for (int visual = 0; visual < h->count(); ++visual)
        v.order.push_back(h->logicalIndex(visual));
    for (int k = 0; k < h->count(); ++k) {
        v.hidden.push_back(h->isSectionHidden(k));
        v.widths.push_back(h->isSectionHidden(k) ? 0 : h->sectionSize(k));
    }
    // The section is a logical index too. It says something about the display only while sortShown
    // is true.
    v.sortSection = h->sortIndicatorSection();
    v.sortOrder = h->sortIndicatorOrder();
    v.sortShown = h->isSortIndicatorShown();
    return v;
}

// ---- sort indicator ----

TEST(ListCtrlExSort, HeaderClicksFollowTheRuleAndReachTheOwnerWithTheLogicalIndex) {
    CListCtrlEx list;
    setUp(list, 5);
    // Arrows are switched on without naming a state; the clicks below then set it.
    ASSERT_TRUE(list.SetSortIcon(true));
    // The user has moved column 3 to the front, so logical and visual indices differ.
    list.header()->moveSection(3, 0);
    ASSERT_EQ(list.GetColumnOrderArray(), (std::vector<int>{3, 0, 1, 2, 4}));

    QSignalSpy clicked(&list, &CListCtrlEx::columnClicked);
    // Filled from inside the signal, because the state read after the click would not show whether
    // it had already changed when the owner was told.
    std::vector<int> statesSeenByOwner;
    QObject::connect(&list, &CListCtrlEx::columnClicked,
                     [&](int) { statesSeenByOwner.push_back(list.GetSortState()); });
    // A state is the logical column plus one, negative for descending, so that column 0 can carry
    // a sign as well. Three clicks on column 3 give 4, -4, 4, and the first click on column 1
    // starts it ascending at 2.
    const int clicks[] = {3, 3, 3, 1};
    const int states[] = {4, -4, 4, 2};
    for (int i = 0; i < 4; ++i) {
        clickHeader(list, clicks[i]);
        // Must hold before the next line, which reads entry i of the spy.
        ASSERT_EQ(clicked.count(), i + 1);
        EXPECT_EQ(clicked.at(i).at(0).toInt(), clicks[i]);
        EXPECT_EQ(list.GetSortState(), states[i]);
        EXPECT_EQ(list.header()->sortIndicatorSection(), clicks[i]);
        EXPECT_TRUE(list.header()->isSortIndicatorShown());
    }
    // The owner hears of the click after the indicator has followed it.
    EXPECT_EQ(statesSeenByOwner, (std::vector<int>{4, -4, 4, 2}));

    // Ascending and descending show opposite arrows; arrows off keep the state.
    const Qt::SortOrder ascending = list.header()->sortIndicatorOrder();
    // Column 1 is already sorted at state 2, so this click turns it to -2.
    clickHeader(list, 1);
    // Only the difference is checked: which Qt order stands for ascending is left to the list.
    EXPECT_NE(list.header()->sortIndicatorOrder(), ascending);
    ASSERT_TRUE(list.SetSortIcon(false));
    EXPECT_FALSE(list.header()->isSortIndicatorShown());
    EXPECT_EQ(list.GetSortState(), -2);
    // With no state given, switching the arrows on takes up the kept -2, which puts the arrow back
    // on column 1.
    ASSERT_TRUE(list.SetSortIcon(true));
    EXPECT_EQ(list.header()->sortIndicatorSection(), 1);
}

// State -3 is column 2, descending. Removing column 1 shifts the sort column to index 1, so the
// state becomes -2 with its direction kept. The second removal takes the sort column itself and
// leaves 0, no sorting.
TEST(ListCtrlExSort, DeletingTheSortColumnClearsStateAndArrow) {
    CListCtrlEx list;
    setUp(list, 5);
    ASSERT_TRUE(list.SetSortIcon(true, -3));
    ASSERT_TRUE(list.SetSortColumnTint(true));
    EXPECT_EQ(list.header()->sortIndicatorSection(), 2);
    ASSERT_TRUE(list.DeleteColumn(1));
    EXPECT_EQ(list.GetSortState(), -2);
    EXPECT_EQ(list.header()->sortIndicatorSection(), 1);
    ASSERT_TRUE(list.DeleteColumn(1));
    EXPECT_EQ(list.GetSortState(), 0);
    EXPECT_FALSE(list.header()->isSortIndicatorShown());
    EXPECT_EQ(list.header()->count(), 3);
}

// Item data is the address of an int and param the address of the log, so both must stay alive
// while SortItems runs. Each argument is logged before it is read through. A negative result puts
// a before b; the small keys keep the subtraction from overflowing.
int compareOwnRows(std::intptr_t a, std::intptr_t b, std::intptr_t param) {
    auto* seen = reinterpret_cast<std::vector<std::intptr_t>*>(param);
    seen->push_back(a);
    seen->push_back(b);
    const int va = *reinterpret_cast<const int*>(a);
    const int vb = *reinterpret_cast<const int*>(b);
    return va - vb;
}

TEST(ListCtrlExSort, OwnerComparisonGetsItsOwnDataAndSelectionFollowsTheRows) {
    // Declared before the list and not changed, so the element addresses given out as item data
    // stay good through the whole test.
    const std::array<int, 4> keys{30, 10, 40, 20};
    CListCtrlEx list;
    setUp(list, 2);
    std::set<std::intptr_t> owned;
    for (int r = 0; r < 4; ++r) {
        const auto data = reinterpret_cast<std::intptr_t>(&keys[static_cast<std::size_t>(r)]);
        owned.insert(data);
        list.InsertItem(r, QString::number(keys[static_cast<std::size_t>(r)]), data);
    }
    // Selection and colour are put on different rows, so each can be followed on its own: sorted
    // as 10, 20, 30, 40, the 30 goes from row 0 to row 2 and the 20 from row 3 to row 1.
    list.SetItemSelected(0, true);               // the row of 30
    list.SetItemTextColor(3, QColor(0, 0, 255)); // the row of 20

    std::vector<std::intptr_t> seen;
    ASSERT_TRUE(list.SortItems(&compareOwnRows, reinterpret_cast<std::intptr_t>(&seen)));
    // Without this the loop below would pass on an empty log and prove nothing about the
    // arguments.
    ASSERT_FALSE(seen.empty());
    for (auto data : seen)
        EXPECT_TRUE(owned.count(data));
    QStringList texts;
    for (int r = 0; r < 4; ++r)
        texts << list.GetItemText(r, 0);
    EXPECT_EQ(texts, QStringList({"10", "20", "30", "40"}));
    EXPECT_EQ(list.GetSelectedItems(), (std::vector<int>{2}));
    EXPECT_EQ(*reinterpret_cast<const int*>(list.GetItemData(2)), 30);
    // Read through the model, since that is where the view gets the colour it paints with.
    EXPECT_EQ(list.model()->index(1, 0).data(Qt::ForegroundRole).value<QBrush>().color(),
              QColor(0, 0, 255));
}

TEST(ListCtrlExSort, RowsAlreadyInOrderAreNotLaidOutAgain) {
    CListCtrlEx list;
    setUp(list, 1);
    const std::array<int, 3> keys{10, 20, 30};
    for (int r = 0; r < 3; ++r)
        list.InsertItem(r, QString::number(keys[static_cast<std::size_t>(r)]),
                        reinterpret_cast<std::intptr_t>(&keys[static_cast<std::size_t>(r)]));
    // layoutChanged tells the view that rows moved. A sort that finds the rows already in place
    // must not send it.
    QSignalSpy laidOut(list.model(), &QAbstractItemModel::layoutChanged);
    std::vector<std::intptr_t> seen;
    ASSERT_TRUE(list.SortItems(&compareOwnRows, reinterpret_cast<std::intptr_t>(&seen)));
    EXPECT_EQ(laidOut.size(), 0);
    // The keys seen by the comparison are now 30, 20, 30, so the row showing "20" comes first. Row
    // 0 still reads "10": the order follows the item data, not the text.
    list.SetItemData(0, reinterpret_cast<std::intptr_t>(&keys[2])); // the first row now sorts last
    ASSERT_TRUE(list.SortItems(&compareOwnRows, reinterpret_cast<std::intptr_t>(&seen)));
    EXPECT_EQ(laidOut.size(), 1);
    EXPECT_EQ(list.GetItemText(0, 0), "20");
}

// ---- rows in place ----

TEST(ListCtrlExRows, UpdateItemByDataRewritesItsRowOrAddsOne) {
    CListCtrlEx list;
    setUp(list, 3);
    addRows(list, 3); // item data 100, 101, 102
    QSignalSpy changed(list.model(), &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(list.model(), &QAbstractItemModel::rowsInserted);

    // Each case gives the data to look up and the texts to write, then the row expected back and
    // the number of signals that the one call may cause.
    struct Case {
        const char* what;
        std::intptr_t data;
        QStringList texts;
        int row;
        int notices;
        int insertions;
        QStringList rowAfter;
    };
    // The cases run in turn on one list. A text equal to the present one causes no notice, missing
    // texts leave their cells alone, and texts past the last column are dropped. Unknown data
    // yields row 3, one insertion and one notice, although two texts are given.
    const std::vector<Case> cases = {
        {"same texts", 101, {"r1", "r1c1", "r1c2"}, 1, 0, 0, {"r1", "r1c1", "r1c2"}},
        {"one new text", 101, {"r1", "new", "r1c2"}, 1, 1, 0, {"r1", "new", "r1c2"}},
        {"fewer texts keep the rest", 100, {"first"}, 0, 1, 0, {"first", "r0c1", "r0c2"}},
        {"more texts than columns",
         102,
         {"r2", "r2c1", "r2c2", "extra"},
         2,
         0,
         0,
         {"r2", "r2c1", "r2c2"}},
        {"unknown data adds a row", 555, {"n", "n1"}, 3, 1, 1, {"n", "n1", ""}},
    };
    for (const Case& c : cases) {
        // Emptied for each case, so the counts cover a single call and not the sum so far.
        changed.clear();
        inserted.clear();
        const std::vector<QString> texts(c.texts.begin(), c.texts.end());
        EXPECT_EQ(list.UpdateItemByData(c.data, texts), c.row) << c.what;
        EXPECT_EQ(changed.size(), c.notices) << c.what;
        EXPECT_EQ(inserted.size(), c.insertions) << c.what;
        QStringList row;
        for (int col = 0; col < 3; ++col)
            row << list.GetItemText(c.row, col);
        EXPECT_EQ(row, c.rowAfter) << c.what;
        EXPECT_EQ(list.GetItemData(c.row), c.data) << c.what;
    }
    // Three rows at the start plus the one added for the unknown data; the other cases reuse their
    // rows.
    EXPECT_EQ(list.GetItemCount(), 4);
}

// Taking the focus away is a state of its own: GetFocusedItem then answers -1, which is no row,
// and not row 0 or the last one focused.
TEST(ListCtrlExRows, FocusCanBeTakenFromEveryRow) {
    CListCtrlEx list;
    setUp(list, 2);
    addRows(list, 3);
    ASSERT_TRUE(list.SetFocusedItem(2));
    EXPECT_EQ(list.GetFocusedItem(), 2);
    list.ClearFocusedItem();
    EXPECT_EQ(list.GetFocusedItem(), -1);
}

// The rows shown before a change come back to the top after it, as long as one of them is still
// there.
TEST(ListCtrlExRows, KeepInViewPutsTheFirstRemainingShownRowBackOnTop) {
    CListCtrlEx list;
    setUp(list, 2);
    // More rows than a view 300 pixels high can hold, so that there is something to scroll.
    addRows(list, 40); // item data 100 ... 139
    EXPECT_EQ(list.GetTopIndex(), 0);
    ASSERT_TRUE(list.SetTopIndex(20));
    ASSERT_EQ(list.GetTopIndex(), 20);
    // Holds item data and not row indices, because indices shift as soon as a row is added or
    // removed above.
    const std::vector<std::intptr_t> shown = list.GetItemDataInView();
    // The lower bound leaves further shown rows to fall back on when the top one is deleted; the
    // upper bound proves that the view does scroll.
    ASSERT_GT(shown.size(), 3u);
    ASSERT_LT(shown.size(), 40u);
    EXPECT_EQ(shown.front(), 120);
    EXPECT_EQ(shown.back(), 120 + static_cast<std::intptr_t>(shown.size()) - 1);
    // Exactly the rows seen in the view, the last one perhaps in part.
    std::vector<std::intptr_t> seen;
    // Works out the visible rows a second way, from their rectangles. A row counts as soon as one
    // pixel line of it lies in the viewport, so a last row cut by the lower edge belongs to them.
    for (int r = 0; r < list.GetItemCount(); ++r) {
        const QRect rect = list.visualRect(list.model()->index(r, 0));
        if (rect.bottom() >= 0 && rect.top() < list.viewport()->height())
            seen.push_back(list.GetItemData(r));
    }
    EXPECT_EQ(shown, seen);

    struct Case {
        const char* what;
        std::function<void()> change;
        std::intptr_t top; // item data of the top row afterwards
    };
    // The changes add up on one list. Data 120 stands at row 19 after the deletion and at row 20
    // again after the insertion at the front, yet it must be on top both times. Once 120 itself is
    // deleted, the next entry in shown, 121, takes its place.
    const std::vector<Case> cases = {
        {"a row above goes", [&] { list.DeleteItem(5); }, 120},
        {"a row comes at the end", [&] { list.InsertItem(99, "end", 900); }, 120},
        {"a row comes first", [&] { list.InsertItem(0, "first", 901); }, 120},
        {"the top row goes", [&] { list.DeleteItem(list.FindItemByData(120)); }, 121},
    };
    for (const Case& c : cases) {
        c.change();
        // The list from before the change is passed in, so rows that have gone since then are
        // skipped.
        list.KeepInView(shown);
        EXPECT_EQ(list.GetItemData(list.GetTopIndex()), c.top) << c.what;
    }

    // None of the shown rows is left: the view stays where it is.
    for (std::intptr_t data : shown)
        list.DeleteItem(list.FindItemByData(data));
    // The lookup for 120, deleted by the last case, gave -1; the other shown rows are gone now.
    // Deleting can move the view, so the top is read anew before KeepInView is tried.
    const int top = list.GetTopIndex();
    list.KeepInView(shown);
    EXPECT_EQ(list.GetTopIndex(), top);
    // The row count is one past the last index, so it is refused.
    EXPECT_FALSE(list.SetTopIndex(list.GetItemCount()));
}

// ---- columns ----

TEST(ListCtrlExColumns, HeaderMenuListsColumnsAndTogglesTheHideableOnes) {
    CListCtrlEx list;
    setUp(list, 5, {1, 2, 3, 4});
    addRows(list, 2);
    auto menu = list.CreateHeaderMenu();
    ASSERT_TRUE(menu);
    // The actions belong to the menu, which stays alive in its variable while they are used.
    const auto actions = menu->actions();
    ASSERT_EQ(actions.size(), 5);
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(actions[k]->text(), QString("C%1").arg(k));
        // The action carries the logical column. Column 0 is listed although it cannot hide, so
        // entry k stands for column k.
        EXPECT_EQ(actions[k]->data().toInt(), k);
        EXPECT_TRUE(actions[k]->isChecked());
        EXPECT_EQ(actions[k]->isEnabled(), k != 0); // the first column is greyed
    }

    // Hide column 3 of 5, set a text in it, show it again.
    actions[3]->trigger();
    EXPECT_TRUE(list.header()->isSectionHidden(3));
    EXPECT_FALSE(list.IsColumnVisible(3));
    // A hidden column reports width 0, while its own width of 63 is kept and comes back when it is
    // shown.
    EXPECT_EQ(list.GetColumnWidth(3), 0);
    ASSERT_TRUE(list.SetItemText(0, 3, "set while hidden"));
    // A new menu is made here because it takes its check marks from the visibility at the time it
    // is created.
    EXPECT_FALSE(list.CreateHeaderMenu()->actions()[3]->isChecked());
    list.CreateHeaderMenu()->actions()[3]->trigger();
    EXPECT_FALSE(list.header()->isSectionHidden(3));
    EXPECT_EQ(list.header()->sectionSize(3), 63);
    EXPECT_EQ(list.GetItemText(0, 3), "set while hidden");
    EXPECT_EQ(list.model()->index(0, 3).data().toString(), "set while hidden");
}

TEST(ListCtrlExColumns, RightClickOnTheHeaderShowsTheMenuOnlyWithHideableColumns) {
    for (bool withHideable : {false, true}) {
        CListCtrlEx list;
        setUp(list, 3);
        if (withHideable)
            list.SetColumnHideable(2, true);
        EXPECT_EQ(static_cast<bool>(list.CreateHeaderMenu()), withHideable);
        bool popupSeen = false;
        // Works whether the menu blocks in an event loop of its own or returns at once: the timer
        // fires inside sendEvent in the first case and inside processEvents in the second. Closing
        // the popup ends a blocking menu, which would otherwise hold up the test.
        QTimer::singleShot(0, [&] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                popupSeen = true;
                popup->close();
            }
        });
        QWidget* target = list.header()->viewport();
        const QPoint at(10, list.header()->height() / 2);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
        QApplication::sendEvent(target, &event);
        // Also makes sure the timer has run before popupSeen, which it holds by reference, goes
        // out of scope.
        QCoreApplication::processEvents();
        EXPECT_EQ(popupSeen, withHideable);
    }
}

TEST(ListCtrlExColumns, UserResizeAndDragReachTheColumnTable) {
    CListCtrlEx list;
    setUp(list, 4, {2});
    EXPECT_TRUE(list.header()->sectionsMovable());
    // Resizing and moving sections through the header send the same signals as a drag with the
    // mouse, which is how the list learns the new width and order.
    list.header()->resizeSection(2, 140);
    EXPECT_EQ(list.GetColumnWidth(2), 140);
    // moveSection takes places on screen, not logical columns, so column 2 is translated first.
    list.header()->moveSection(list.header()->visualIndex(2), 0);
    EXPECT_EQ(list.GetColumnOrderArray(), (std::vector<int>{2, 0, 1, 3}));
    // Hiding and showing must bring back the width and the place the user chose, 140 and first,
    // not those the column was inserted with.
    ASSERT_TRUE(list.SetColumnVisible(2, false));
    ASSERT_TRUE(list.SetColumnVisible(2, true));
    EXPECT_EQ(list.header()->sectionSize(2), 140);
    EXPECT_EQ(list.header()->visualIndex(2), 0);

    // Replaces the whole style, so leaving out the drag bit takes it away.
    list.SetExtendedStyle(CListExCore::kFullRowSelect);
    EXPECT_FALSE(list.header()->sectionsMovable());
}

// ---- saved layout ----

TEST(ListCtrlExState, DraggedAndHiddenColumnsComeBackInANewList) {
    TempFolder folder;
    Profile profile(folder / "settings.ini");
    HeaderView before;
    {
        // The inner scope destroys this list before the second one is made, so the layout can only
        // arrive through the profile.
        CListCtrlEx list;
        setUp(list, 5, {1, 2, 3, 4});
        list.SetSortIcon(true);
        // The user drags column 4 to the front, hides column 2, widens column 1, sorts by 3.
        list.header()->moveSection(list.header()->visualIndex(4), 0);
        // Triggering the checked entry for column 2 hides it, the same path a user's choice in the
        // menu takes.
        list.CreateHeaderMenu()->actions()[2]->trigger();
        list.header()->resizeSection(1, 111);
        clickHeader(list, 3);
        clickHeader(list, 3);
        // Taken before saving, while the list still exists. The two clicks on column 3 have
        // brought the state from 0 over 4 to -4.
        before = headerView(list);
        ASSERT_TRUE(list.SaveState(profile, "DialogData", "ListCtrl"));
    }
    EXPECT_EQ(before.order, (std::vector<int>{4, 0, 1, 2, 3}));
    EXPECT_EQ(before.hidden, (std::vector<bool>{false, false, true, false, false}));

    CListCtrlEx restored;
    // The same number of columns and the same hideable ones are needed: a record for another count
    // is ignored, and a column that is not hideable would stay shown.
    setUp(restored, 5, {1, 2, 3, 4});
    // The saved record holds the sort state but not whether arrows are shown, so the owner
    // switches them on itself.
    restored.SetSortIcon(true);
    ASSERT_TRUE(restored.RestoreState(profile, "DialogData", "ListCtrl"));
    const HeaderView after = headerView(restored);
    EXPECT_EQ(after.order, before.order);
    EXPECT_EQ(after.hidden, before.hidden);
    EXPECT_EQ(after.widths, before.widths);
    EXPECT_EQ(after.widths[1], 111);
    EXPECT_EQ(after.sortSection, 3);
    EXPECT_TRUE(after.sortShown);
    EXPECT_EQ(restored.GetSortState(), -4);
    EXPECT_EQ(after.sortOrder, before.sortOrder);
    // Column 2 was saved while hidden. Its record carried the width 62 and not the 0 reported
    // meanwhile, so it can reappear at its old size.
    restored.SetColumnVisible(2, true);
    EXPECT_EQ(restored.header()->sectionSize(2), 62);
}

TEST(ListCtrlExState, RecordForEightColumnsIsIgnoredByNine) {
    TempFolder folder;
    Profile profile(folder / "settings.ini");
    {
        CListCtrlEx eight;
        setUp(eight, 8, {1, 2});
        eight.SetColumnVisible(2, false);
        eight.SetSortState(5);
        ASSERT_TRUE(eight.SaveState(profile, "ConnectDlg", "ListCtrl"));
    }
    CListCtrlEx nine;
    setUp(nine, 9, {1, 2});
    // Taken before the restore, so that any trace of the older record shows up as a difference.
    const HeaderView defaults = headerView(nine);
    // A record that does not match the columns is passed over and still counts as success; false
    // is kept for records that cannot be used at all.
    EXPECT_TRUE(nine.RestoreState(profile, "ConnectDlg", "ListCtrl"));
    EXPECT_EQ(nine.GetSortState(), 0);
    const HeaderView after = headerView(nine);
    EXPECT_EQ(after.order, defaults.order);
    EXPECT_EQ(after.hidden, defaults.hidden);
    EXPECT_EQ(after.widths, defaults.widths);
}

// ---- drawing ----

QColor pixelAt(CListCtrlEx& list, const QPoint& viewportPos) {
    // grab() paints the viewport into a pixmap on the spot, so pending updates need not run first.
    // The position serves directly as an image coordinate, which takes one image pixel per
    // viewport pixel.
    const QImage image = list.viewport()->grab().toImage();
    return image.pixelColor(viewportPos);
}

TEST(ListCtrlExDrawing, TintColoursTheSortColumnDownToTheBottom) {
    struct Case {
        QColor background;
        QColor tint;
    };
    // White is darkened by 8 in each channel, 255 to 247. The darker background is lightened by a
    // tenth instead: 100 to 110, 200 to 220, and 240 would reach 264 but stops at 255.
    const Case cases[] = {{QColor(255, 255, 255), QColor(247, 247, 247)},
                          {QColor(100, 200, 240), QColor(110, 220, 255)}};
    for (const auto& c : cases) {
        CListCtrlEx list;
        setUp(list, 3, {1});
        addRows(list, 2);
        list.SetBkColor(c.background);
        EXPECT_EQ(list.GetTintColor(), c.tint);
        // The second argument is a sort state, so 2 means column 1, ascending.
        ASSERT_TRUE(list.SetSortColumnTint(true, 2));
        const QRect sorted = list.visualRect(list.model()->index(0, 1));
        const QPoint blank(sorted.right() - 3, sorted.center().y()); // right of the short text
        // Lies under the two rows, where there is no cell, so it shows that the tint belongs to
        // the column and not only to its cells.
        const QPoint below(sorted.center().x(), list.viewport()->height() - 5);
        const QRect other = list.visualRect(list.model()->index(0, 2));
        EXPECT_EQ(pixelAt(list, blank), c.tint);
        EXPECT_EQ(pixelAt(list, below), c.tint);
        EXPECT_EQ(pixelAt(list, QPoint(other.right() - 3, other.center().y())), c.background);

        // Hiding the sort column removes the tint; showing it brings it back.
        list.SetColumnVisible(1, false);
        // With column 1 hidden, column 2 has moved to the left, so its rectangle is asked for
        // again.
        const QRect moved = list.visualRect(list.model()->index(0, 2));
        EXPECT_EQ(pixelAt(list, QPoint(moved.right() - 3, moved.center().y())), c.background);
        list.SetColumnVisible(1, true);
        // The earlier point is valid again because the column returned to the same place and
        // width.
        EXPECT_EQ(pixelAt(list, blank), c.tint);
    }
}

TEST(ListCtrlExDrawing, SelectedRowsAreMarkedByFocusAndTheShowSelectionRule) {
    struct Case {
        bool focus;
        bool always;
        QPalette::ColorRole marked; // NoRole: painted as an unselected row
    };
    // Focus alone decides for the highlight colour. Without it the always flag chooses between a
    // button-coloured mark and no mark at all.
    const Case cases[] = {
        {true, false, QPalette::Highlight},
        {true, true, QPalette::Highlight},
        {false, true, QPalette::Button},
        {false, false, QPalette::NoRole},
    };
    for (const auto& c : cases) {
        CListCtrlEx list;
        setUp(list, 3);
        addRows(list, 3);
        list.SetShowSelectionAlways(c.always);
        list.SetItemSelected(1, true);
        if (c.focus)
            list.setFocus();
        else
            list.clearFocus();
        QCoreApplication::processEvents();
        // Must hold for the colours below to mean anything: if the platform withheld the focus,
        // the wrong row of the table would be tested.
        ASSERT_EQ(list.hasFocus(), c.focus);
        // The colour comes from the active palette group even for a list without focus.
        const QColor expected = c.marked == QPalette::NoRole
                                    ? list.GetBkColor()
                                    : list.palette().color(QPalette::Active, c.marked);
        // The last column is looked at, not the one with the item's own text, because full-row
        // selection has to reach that far.
        const QRect cell = list.visualRect(list.model()->index(1, 2));
        const std::string what =
            std::string(c.focus ? "focus" : "no focus") + (c.always ? ", always" : "");
        EXPECT_EQ(pixelAt(list, QPoint(cell.right() - 2, cell.center().y())), expected) << what;
        // The margin at the left of a cell is part of the marked row.
        EXPECT_EQ(pixelAt(list, QPoint(cell.left(), cell.center().y())), expected) << what;
        // The row below serves as a control: the mark must not spill over into it.
        const QRect unselected = list.visualRect(list.model()->index(2, 2));
        EXPECT_EQ(pixelAt(list, QPoint(unselected.right() - 2, unselected.center().y())),
                  list.GetBkColor())
            << what;
    }
}

TEST(ListCtrlExDrawing, OwnRowColourPaintsTheText) {
    CListCtrlEx list;
    setUp(list, 2);
    // Wide letters give enough solid strokes to count; both rows have the same text, so only the
    // colour tells them apart.
    list.InsertItem(0, "WWWWWWWW");
    list.InsertItem(1, "WWWWWWWW");
    list.SetItemTextColor(1, QColor(0, 0, 255));
    const QImage image = list.viewport()->grab().toImage();
    // Counts only strongly blue pixels. Smoothed edges blend towards the background and raise red
    // and green above 90, so they drop out.
    auto bluePixels = [&](int row) {
        const QRect cell = list.visualRect(list.model()->index(row, 0));
        int n = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x) {
                const QColor p = image.pixelColor(x, y);
                n += (p.blue() > 180 && p.red() < 90 && p.green() < 90) ? 1 : 0;
            }
        return n;
    };
    EXPECT_EQ(bluePixels(0), 0);
    EXPECT_GT(bluePixels(1), 5);
}

// The owners rewrite every cell on each refresh: the view hears of the cells that changed,
// and only of those, so it draws them again and nothing else.
TEST(ListCtrlExDrawing, RewritingCellsTellsTheViewOnlyOfChangedOnes) {
    CListCtrlEx list;
    setUp(list, 3);
    addRows(list, 2);
    // Set before the spy exists, so that the "same colour" case is a repeat and not a first
    // setting.
    list.SetItemTextColor(1, QColor(0, 0, 255));
    QSignalSpy changed(list.model(), &QAbstractItemModel::dataChanged);

    struct Case {
        const char* what;
        std::function<void()> write;
        int notices;
    };
    // The order matters, since each case starts from what the last one left: cell (1, 2) goes from
    // "r1c2" to "new", stays there twice, becomes "néw" and returns to "new". Text and UTF-8 must
    // compare as equal when they mean the same. An invalid QColor takes the row's own colour away.
    const std::vector<Case> cases = {
        {"same texts",
         [&] {
             // Writes all six cells back with their present texts, as a refresh without news
             // would.
             for (int r = 0; r < 2; ++r)
                 for (int c = 0; c < 3; ++c)
                     list.SetItemText(r, c, list.GetItemText(r, c));
         },
         0},
        {"one new text", [&] { list.SetItemText(1, 2, "new"); }, 1},
        {"that text again", [&] { list.SetItemText(1, 2, "new"); }, 0},
        {"that text again in UTF-8", [&] { list.SetItemTextUtf8(1, 2, "new"); }, 0},
        {"a new text in UTF-8", [&] { list.SetItemTextUtf8(1, 2, "n\xc3\xa9w"); }, 1},
        {"back to the first", [&] { list.SetItemText(1, 2, "new"); }, 1},
        {"same colour", [&] { list.SetItemTextColor(1, QColor(0, 0, 255)); }, 0},
        {"new colour", [&] { list.SetItemTextColor(1, QColor(255, 0, 0)); }, 1},
        {"colour removed", [&] { list.SetItemTextColor(1, QColor()); }, 1},
    };
    for (const Case& c : cases) {
        changed.clear();
        c.write();
        EXPECT_EQ(changed.size(), c.notices) << c.what;
    }
    EXPECT_EQ(list.GetItemText(1, 2), "new");
}

// What a widget was asked to paint since the last clear().
class PaintedRegion : public QObject {
public:
    // Watches the given widget without owning it. Qt drops an event filter by itself when the
    // filter object is destroyed.
    explicit PaintedRegion(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            region += static_cast<QPaintEvent*>(event)->region();
        // Returning false passes the event on, so the widget still paints; true would leave the
        // screen as it was.
        return false;
    }
    // Grows by each paint event, so an update split over several events is still seen as a whole.
    // Coordinates are those of the watched widget.
    QRegion region;
};

// Brings both pictures to one format without alpha. QImage compares unequal when formats differ,
// even if the visible pixels are the same.
QImage rgb(const QPixmap& pixmap) {
    return pixmap.toImage().convertToFormat(QImage::Format_RGB32);
}

// A clock ticking in a cell draws again only a strip around the digits that changed; other
// texts draw their whole cell again. Either way the window then shows what drawing the whole
// list afresh shows.
TEST(ListCtrlExDrawing, ChangedTextsDrawAgainAroundWhatChanged) {
    // Three bounds on the drawn width: under a quarter of the cell for one digit, under the whole
    // cell for a strip, and exactly the cell for other texts.
    enum class Drawn { Digit, Strip, Cell };
    struct Case {
        const char* what;
        ColumnAlign align;
        const char* before;
        const char* after;
        Drawn drawn;
    };
    // From 34 to 35 only the last digit changes, from 39 to 40 the last two, and at the hour
    // digits at both ends. Centred text also shifts when it grows, so old and new extents both
    // need drawing. The name contains letters and gets the whole cell, although only its last
    // digit changes.
    const std::vector<Case> cases = {
        {"seconds tick", ColumnAlign::Left, "00:12:34", "00:12:35", Drawn::Digit},
        {"right-aligned count", ColumnAlign::Right, "1024", "1025", Drawn::Digit},
        {"tens of seconds", ColumnAlign::Left, "00:12:39", "00:12:40", Drawn::Strip},
        {"hour turns", ColumnAlign::Left, "00:59:59", "01:00:00", Drawn::Strip},
        {"centred number grows", ColumnAlign::Center, "99", "100", Drawn::Strip},
        {"a name", ColumnAlign::Left, "pilot12", "pilot13", Drawn::Cell},
    };
    for (const Case& c : cases) {
        CListCtrlEx list;
        // Built without setUp, since each case needs its own alignment and a cell of 120 pixels,
        // whose quarter leaves room for one digit.
        list.SetExtendedStyle(kOwnerStyle);
        list.InsertColumn(0, "C0", ColumnAlign::Left, 60);
        list.InsertColumn(1, "C1", c.align, 120);
        list.resize(300, 200);
        list.show();
        addRows(list, 3);
        list.SetItemText(1, 1, c.before);
        QCoreApplication::processEvents();
        // The first full paint has to be over before the watcher is attached; otherwise it would
        // count as drawn.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
        PaintedRegion painted(list.viewport());
        list.SetItemText(1, 1, c.after);
        QCoreApplication::processEvents();

        const QRect cell = list.visualRect(list.model()->index(1, 1));
        // The bounding rectangle covers several separate pieces as well, so it is an upper limit
        // for the width of what was painted.
        const QRect drawn = painted.region.boundingRect();
        EXPECT_TRUE(cell.contains(drawn)) << c.what;
        EXPECT_FALSE(drawn.isEmpty()) << c.what;
        switch (c.drawn) {
        case Drawn::Digit:
            EXPECT_LT(drawn.width(), cell.width() / 4) << c.what;
            break;
        case Drawn::Strip:
            EXPECT_LT(drawn.width(), cell.width()) << c.what;
            break;
        case Drawn::Cell:
            EXPECT_EQ(drawn, cell) << c.what;
            break;
        }
        // The screen holds earlier pixels outside the strip, while grab() draws everything anew.
        // If the strip were too narrow, remains of the old digits would make the two differ.
        const QImage shown = rgb(list.screen()->grabWindow(list.winId()));
        EXPECT_EQ(shown, rgb(list.grab())) << c.what;
    }
}

// Rows whose clocks tick together are drawn in one go, each within its own strip.
TEST(ListCtrlExDrawing, ClocksTickingTogetherShowWhatAFreshDrawingShows) {
    CListCtrlEx list;
    list.SetExtendedStyle(kOwnerStyle);
    list.InsertColumn(0, "C0", ColumnAlign::Left, 90);
    list.InsertColumn(1, "C1", ColumnAlign::Right, 90);
    list.resize(300, 200);
    list.show();
    // Covers two digits changing, one changing, all six changing, and a single digit that is the
    // whole text.
    const std::vector<std::array<const char*, 2>> ticks = {
        {"00:12:39", "00:12:40"}, {"00:12:34", "00:12:35"}, {"09:59:59", "10:00:00"}, {"7", "8"}};
    for (std::size_t r = 0; r < ticks.size(); ++r) {
        list.InsertItem(static_cast<int>(r), ticks[r][0]);
        list.SetItemText(static_cast<int>(r), 1, ticks[r][0]);
    }
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    QCoreApplication::processEvents();
    // Given as UTF-8 or as text, the same.
    for (std::size_t r = 0; r < ticks.size(); ++r) {
        // No events are processed between the rows, so Qt can merge the updates. The rows then
        // share a paint, although their strips lie at different places.
        list.SetItemText(static_cast<int>(r), 0, ticks[r][1]);
        list.SetItemTextUtf8(static_cast<int>(r), 1, ticks[r][1]);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(rgb(list.screen()->grabWindow(list.winId())), rgb(list.grab()));
}

// ---- label tips ----

class LabelTips : public ::testing::Test {
protected:
    // Sets up one cut-off cell, (0, 1), beside cells that fit. Column 1 is 40 pixels wide: the
    // sentence in row 0 exceeds it and "ok" in row 1 does not.
    void SetUp() override {
        setUp(list, 3);
        list.SetColumnWidth(1, 40);
        list.SetColumnWidth(2, 200);
        list.InsertItem(0, "a");
        list.SetItemText(0, 1, "a text far too long for forty pixels");
        list.SetItemText(0, 2, "fits");
        list.InsertItem(1, "b");
        list.SetItemText(1, 1, "ok");
    }
    const CLabelTipCtrl& tip() const { return list.LabelTip(); }

    // GoogleTest makes a new fixture for each test, so no tip or pointer position carries over.
    CListCtrlEx list;
};

TEST_F(LabelTips, CutOffCellShowsItsWholeTextOverTheCell) {
    movePointer(list, inCell(list, 0, 1));
    ASSERT_TRUE(tip().IsTipShown());
    EXPECT_EQ(tip().GetTipText(), "a text far too long for forty pixels");
    const QRect cell = list.visualRect(list.model()->index(0, 1));
    // The tip is placed in screen coordinates, so the cell's corner is mapped from the viewport
    // before comparing.
    EXPECT_EQ(tip().geometry().topLeft(), list.viewport()->mapToGlobal(cell.topLeft()));
    EXPECT_EQ(tip().height(), cell.height());
    EXPECT_EQ(tip().font(), list.font());
    // Its text starts where the cell's does.
    EXPECT_EQ(tip().width(),
              list.fontMetrics().horizontalAdvance(tip().GetTipText()) + 2 * cellTextMargin(1));

    movePointer(list, inCell(list, 0, 2)); // "fits"
    EXPECT_FALSE(tip().IsTipShown());
    movePointer(list, inCell(list, 1, 1)); // "ok" fits in 40 pixels
    EXPECT_FALSE(tip().IsTipShown());
}

TEST_F(LabelTips, WideningTheColumnRemovesTheTipAtTheNextMove) {
    movePointer(list, inCell(list, 0, 1));
    ASSERT_TRUE(tip().IsTipShown());
    // At 600 pixels the sentence fits. The tip is not expected to vanish here but at the next
    // pointer move.
    list.header()->resizeSection(1, 600);
    // One pixel further on, so that it is a move to a new position within the same cell.
    movePointer(list, inCell(list, 0, 1) + QPoint(1, 0));
    EXPECT_FALSE(tip().IsTipShown());
}

TEST_F(LabelTips, TipHidesWhenThePointerLeavesAndDuringSorting) {
    movePointer(list, inCell(list, 0, 1));
    ASSERT_TRUE(tip().IsTipShown());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(list.viewport(), &leave);
    EXPECT_FALSE(tip().IsTipShown());

    movePointer(list, inCell(list, 0, 1));
    ASSERT_TRUE(tip().IsTipShown());
    // Starts as true and turns false once a comparison finds the tip hidden. If the comparison
    // were not called at all, it would stay true and fail the check.
    bool shownWhileSorting = true;
    // SortItems takes a plain function pointer, so the lambda captures nothing and gets its state
    // through param. Returning 0 leaves the rows where they are, which keeps the same cell under
    // the pointer.
    auto compare = [](std::intptr_t, std::intptr_t, std::intptr_t param) {
        auto* s = reinterpret_cast<std::pair<const CLabelTipCtrl*, bool*>*>(param);
        *s->second = *s->second && s->first->IsTipShown();
        return 0;
    };
    std::pair<const CLabelTipCtrl*, bool*> state{&tip(), &shownWhileSorting};
    list.SortItems(compare, reinterpret_cast<std::intptr_t>(&state));
    EXPECT_FALSE(shownWhileSorting);
    // The tip does not return within SortItems; the cell is looked at again from the event loop.
    QCoreApplication::processEvents();
    EXPECT_TRUE(tip().IsTipShown()); // the still pointer's cell is looked at again
}

TEST_F(LabelTips, RowsChangingUnderAStillPointerAreLookedAtAgain) {
    movePointer(list, inCell(list, 1, 1));
    ASSERT_FALSE(tip().IsTipShown());
    // No pointer event follows: the change of text alone has to lead to a new look at the cell.
    list.SetItemText(1, 1, "now this cell is cut off as well");
    QCoreApplication::processEvents();
    ASSERT_TRUE(tip().IsTipShown());
    EXPECT_EQ(tip().GetTipText(), "now this cell is cut off as well");

    list.DeleteItem(0); // the short row moves under the pointer
    // One row is left and it has moved up to row 0, so the pointer, still at the height of row 1,
    // has no cell under it.
    QCoreApplication::processEvents();
    EXPECT_FALSE(tip().IsTipShown());
}

TEST_F(LabelTips, NoTipsWithoutTheLabelTipStyle) {
    // Replaces the style without the tip bit. The pointer then goes to the very cell that shows a
    // tip in the other tests.
    list.SetExtendedStyle(CListExCore::kFullRowSelect);
    movePointer(list, inCell(list, 0, 1));
    EXPECT_FALSE(tip().IsTipShown());
}

// ---- the view ----

class CountingView : public CListViewEx {
public:
    int initialUpdates = 0;

protected:
    // The base version runs first, so the view is prepared before the call is counted. An override
    // like this is not reached from a base constructor, which is why the first showing matters as
    // the moment of the call.
    void OnInitialUpdate() override {
        CListViewEx::OnInitialUpdate();
        ++initialUpdates;
    }
};

TEST(ListViewEx, InitialUpdateRunsOnceAtTheFirstShowing) {
    CountingView view;
    EXPECT_EQ(view.initialUpdates, 0);
    // The first show counts; the hide and second show after it must not run the update again.
    view.show();
    view.hide();
    view.show();
    EXPECT_EQ(view.initialUpdates, 1);
    EXPECT_EQ(view.frameShape(), QFrame::NoFrame);
}

} // namespace
} // namespace av

/*
 * Checks the connection list page, CConnectDlg, by driving a real widget and reading back its
 * cells, sort state, selection, scroll position and saved layout. A fixture puts entries into a
 * ConnectionTable, builds the page on it with a manual clock and a settings file in a temporary
 * folder, then acts through header clicks, key presses and Refresh. The table is the shared state:
 * tests change it directly, and the list catches up at the next refresh. A second fixture fills
 * the table and also records the model's signals, to check how little a refresh tells the view.
 */
#include "server_monitor/traffic/qt/connect_dlg.h"

#include "capture/core/raw_address.h"
#include "common/clock.h"
#include "common/profile.h"
#include "server_monitor/traffic/core/list_layouts.h"
#include "tests/common/temp_folder.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace av {
namespace {

// Start of the manual clock, in seconds. An entry connected for n seconds gets the start time kNow
// - n, so the times shown do not depend on the real clock.
constexpr std::int64_t kNow = 1'200'000'000;

// What a test needs to say about one connection. A null host leaves the host name unset and the
// list shows the address in its place, while "" sets an empty name and gives an empty cell.
struct Client {
    std::uint32_t address;
    std::uint16_t port;
    const char* user;
    const char* host = nullptr;
    std::int64_t connectedFor = 10;
    bool flying = false;
};

// Member order matters. The folder comes before the profile whose path is built from it, and the
// page comes last so that it is destroyed first: it writes its layout to the profile as it goes.
class ConnectPage : public ::testing::Test {
protected:
    ConnectPage() : clock(kNow), profile(folder / "Avmoni.ini") {}

    // As the application frees an entry, and the list's section of the settings file.
    CConnectDlg::ClearEntry clearEntry() {
        // The page passes an index into the table, not a list row; the two differ as soon as the
        // list is sorted or an entry is left out.
        return [this](std::size_t entry) { table.clear(table[entry]); };
    }
    SettingsSection connectLayout() { return {profile, avmoni::list_layout::kConnectListSection}; }

    // Entries added beforehand are listed on return. To open a second page on the saved layout,
    // reset the first one before calling this: the assignment builds the new page before it
    // destroys the old one, which would save too late.
    CConnectDlg& open() {
        page = std::make_unique<CConnectDlg>(table, clearEntry(), clock, connectLayout());
        page->resize(800, 300);
        page->show();
        QCoreApplication::processEvents();
        return *page;
    }

    // Needs a free entry in the table. The returned reference is to the table's own entry, so a
    // test can change the connection later or see whether it is still online.
    ConnectionEntry& add(const Client& c) {
        ConnectionEntry* e = table.take(c.address, c.port, kNow - c.connectedFor);
        e->userName.assign(c.user);
        if (c.host)
            e->setHostName(c.host);
        e->flying = c.flying;
        if (c.flying) {
            e->iff = 1;
            e->aircraft.assign("F-16C");
            e->pack.assign("Jets");
        }
        return *e;
    }

    // One column's texts, top to bottom.
    std::vector<std::string> column(int c) const {
        std::vector<std::string> out;
        for (int r = 0; r < page->List().GetItemCount(); ++r)
            out.push_back(page->List().GetItemText(r, c).toStdString());
        return out;
    }

    // Clicks the middle of the section, away from its edges, where a press would start a resize.
    // The position is relative to the header's viewport, so the click goes to that widget and not
    // to the header itself.
    void clickHeader(int column) {
        QHeaderView* h = page->List().header();
        const QPoint at(h->sectionViewportPosition(column) + h->sectionSize(column) / 2,
                        h->height() / 2);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, at);
    }

    test::TempFolder folder;
    ManualClock clock;
    Profile profile;
    ConnectionTable table;
    std::unique_ptr<CConnectDlg> page;
};

TEST_F(ConnectPage, ListsNamedOnlineEntriesWithTheirCells) {
    // 3723 seconds are 1 hour, 2 minutes and 3 seconds, shown as 01:02:03.
    add({rawAddress(10, 0, 0, 9), 3000, "falcon", "host9.example", 3723, true});
    // 25 hours show as 01:00:00 because the hours wrap at 24. The row is expected below 01:02:03,
    // so the order follows the wrapped time and not the real duration.
    add({rawAddress(10, 0, 0, 7), 4000, "eagle", nullptr, 25 * 3600});
    // An entry without a user name stays out of the list: three entries go in and two rows come
    // out.
    ConnectionEntry& unnamed = add({rawAddress(10, 0, 0, 8), 5000, ""});
    unnamed.userName.clear();
    open();

    const std::vector<std::string> headings{"接続時間", "ユーザー名", "IPアドレス",
                                            "ホスト名", "ポート",     "状態",
                                            "IFF",      "機体",       "収録パック"};
    ASSERT_EQ(page->List().GetColumnCount(), 9);
    for (int c = 0; c < 9; ++c)
        EXPECT_EQ(page->List().Core().GetColumn(c)->heading, headings[c]);

    ASSERT_EQ(page->List().GetItemCount(), 2);
    std::vector<std::string> first, second;
    for (int c = 0; c < 9; ++c) {
        first.push_back(page->List().GetItemText(0, c).toStdString());
        second.push_back(page->List().GetItemText(1, c).toStdString());
    }
    // Default order: the longest connection first ("接続時間" compared in reverse).
    EXPECT_EQ(first, (std::vector<std::string>{"01:02:03", "falcon", "10.0.0.9", "host9.example",
                                               "3000", "FLYING", "1", "F-16C", "Jets"}));
    EXPECT_EQ(second, (std::vector<std::string>{"01:00:00", "eagle", "10.0.0.7", "10.0.0.7", "4000",
                                                "ON LINE", "", "", ""}));
    // 0 means that no column has been chosen, although the rows already have their default order.
    EXPECT_EQ(page->List().GetSortState(), 0);
}

TEST_F(ConnectPage, EachColumnSortsByItsComparisonAndASecondClickReverses) {
    add({rawAddress(10, 0, 0, 10), 10000, "unknown", "b.example", 30});
    add({rawAddress(10, 0, 0, 9), 900, "Zed", "", 10});
    add({rawAddress(10, 0, 0, 100), 3000, "alpha", "A.example", 20});
    open();

    clickHeader(4); // ポート
    EXPECT_EQ(column(4), (std::vector<std::string>{"900", "3000", "10000"}));
    // The sort state is the column index plus one, negative when reversed, so column 4 gives 5 and
    // then -5. Counting from one lets column 0 carry a sign too.
    EXPECT_EQ(page->List().GetSortState(), 5);
    clickHeader(4);
    EXPECT_EQ(column(4), (std::vector<std::string>{"10000", "3000", "900"}));
    EXPECT_EQ(page->List().GetSortState(), -5);

    clickHeader(2); // IPアドレス: numeric, not textual
    EXPECT_EQ(column(2), (std::vector<std::string>{"10.0.0.9", "10.0.0.10", "10.0.0.100"}));

    // By plain alphabet "unknown" would fall between "alpha" and "Zed", so its last place shows
    // that it is treated apart. The second click reverses the whole order and brings it to the
    // top.
    clickHeader(1); // ユーザー名: case-insensitive, "unknown" last
    EXPECT_EQ(column(1), (std::vector<std::string>{"alpha", "Zed", "unknown"}));
    clickHeader(1);
    EXPECT_EQ(column(1), (std::vector<std::string>{"unknown", "Zed", "alpha"}));

    clickHeader(3); // ホスト名: text, the empty cell last
    EXPECT_EQ(column(3), (std::vector<std::string>{"A.example", "b.example", ""}));

    clickHeader(0); // 接続時間: the longest connection first
    EXPECT_EQ(column(0), (std::vector<std::string>{"00:00:30", "00:00:20", "00:00:10"}));
    clickHeader(0);
    EXPECT_EQ(column(0), (std::vector<std::string>{"00:00:10", "00:00:20", "00:00:30"}));
}

TEST_F(ConnectPage, SelectionFollowsItsConnectionThroughARefresh) {
    add({rawAddress(10, 0, 0, 1), 3000, "b"});
    add({rawAddress(10, 0, 0, 2), 3001, "c"});
    open();
    clickHeader(1);
    ASSERT_EQ(column(1), (std::vector<std::string>{"b", "c"}));
    page->List().SetItemSelected(1, true); // "c"

    // "a" sorts above both rows and pushes "c" from row 1 to row 2. A selection kept by row number
    // would now be on "b".
    add({rawAddress(10, 0, 0, 3), 3002, "a"});
    page->Refresh();
    ASSERT_EQ(column(1), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(page->List().GetSelectedItems(), std::vector<int>{2});
    EXPECT_EQ(page->List().GetFocusedItem(), 2);
}

TEST_F(ConnectPage, RefreshKeepsTheListWhereTheUserScrolledIt) {
    for (std::uint8_t k = 1; k <= 24; ++k)
        add({rawAddress(10, 0, 0, k), static_cast<std::uint16_t>(3000 + k), "p"});
    open();
    page->resize(800, 150);
    QCoreApplication::processEvents();
    QScrollBar* bar = page->List().verticalScrollBar();
    // With a maximum above 2, the position one step before the end is neither the top nor the
    // bottom, so a refresh that jumps to either one is noticed.
    ASSERT_GT(bar->maximum(), 2);
    bar->setValue(bar->maximum() - 1);
    const int at = bar->value();
    page->Refresh();
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->value(), at);
}

// A full table on a page that shows a few rows, scrolled to its end with the last row
// selected: each refresh updates the rows in place, so the view hears only of what changed and
// stays where it was.
class FullConnectPage : public ConnectPage {
protected:
    // The times run from 990 seconds for "p01" down in steps of 10, so row, table entry and number
    // go in the same order. Recording starts last, to leave out the signals caused by filling and
    // selecting.
    void SetUp() override {
        // Connected longest first: "p01" has been connected longest, so it is the first row.
        for (std::uint8_t k = 1; k <= kConnectionCount; ++k)
            add({rawAddress(10, 0, 0, k), static_cast<std::uint16_t>(3000 + k), name(k).c_str(),
                 nullptr, 1000 - 10 * k});
        open();
        page->resize(800, 150);
        QCoreApplication::processEvents();
        bar = page->List().verticalScrollBar();
        ASSERT_GT(bar->maximum(), 2);
        bar->setValue(bar->maximum());
        last = page->List().GetItemCount() - 1;
        page->List().SetItemSelected(last, true);
        page->List().SetFocusedItem(last);
        recordChanges();
    }

    // The leading zero makes text order equal to number order: "p02" sorts before "p10".
    static std::string name(int k) { return (k < 10 ? "p0" : "p") + std::to_string(k); }

    // Starts a fresh record and can be called again within a test. The old connections are dropped
    // first, or each change would be counted twice; naming the context as receiver leaves the
    // view's own connections to the model alone.
    void recordChanges() {
        changed.clear();
        removed.clear();
        inserted.clear();
        laidOut = 0;
        QAbstractItemModel* model = page->List().model();
        QObject::disconnect(model, nullptr, &context, nullptr);
        // The signal gives a rectangle of cells. Spreading it out means that a range wider than
        // the real change shows up as extra cells.
        QObject::connect(model, &QAbstractItemModel::dataChanged, &context,
                         [this](const QModelIndex& from, const QModelIndex& to) {
                             for (int r = from.row(); r <= to.row(); ++r)
                                 for (int c = from.column(); c <= to.column(); ++c)
                                     changed.emplace_back(r, c);
                         });
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, &context,
                         [this](const QModelIndex&, int from, int to) {
                             for (int r = from; r <= to; ++r)
                                 removed.push_back(r);
                         });
        QObject::connect(model, &QAbstractItemModel::rowsInserted, &context,
                         [this](const QModelIndex&, int from, int to) {
                             for (int r = from; r <= to; ++r)
                                 inserted.push_back(r);
                         });
        QObject::connect(model, &QAbstractItemModel::layoutChanged, &context,
                         [this] { ++laidOut; });
        // A reset counts as a new layout, so laidOut == 0 also rules out a rebuild of the whole
        // list.
        QObject::connect(model, &QAbstractItemModel::modelReset, &context, [this] { ++laidOut; });
    }

    void refresh() {
        page->Refresh();
        QCoreApplication::processEvents();
    }

    // Identifies the scroll position by connection, for tests where rows above the view come or go
    // and row numbers shift.
    std::string topUser() const {
        return page->List().GetItemText(page->List().GetTopIndex(), kConnectUser).toStdString();
    }
    std::vector<std::string> selectedUsers() const {
        std::vector<std::string> users;
        for (int row : page->List().GetSelectedItems())
            users.push_back(page->List().GetItemText(row, kConnectUser).toStdString());
        return users;
    }

    QScrollBar* bar = nullptr;
    int last = 0;
    // Receiver of the recording connections. It is destroyed before the base fixture's page, so
    // the page's teardown cannot call handlers whose vectors are gone.
    QObject context;
    std::vector<std::pair<int, int>> changed; // (row, column) of every cell the view heard of
    std::vector<int> removed;
    std::vector<int> inserted;
    int laidOut = 0;
};

TEST_F(FullConnectPage, AChangeOfOneConnectionTellsTheViewOfItsChangedCellsOnly) {
    const int at = bar->value();
    // The last entry added has the shortest time, so this table entry is also the selected last
    // row.
    ConnectionEntry& lastEntry = table[kConnectionCount - 1];
    lastEntry.flying = true;
    lastEntry.iff = 2;
    lastEntry.aircraft.assign("F-15C");
    refresh();

    const std::vector<std::pair<int, int>> cells{
        {last, kConnectState}, {last, kConnectIff}, {last, kConnectAircraft}};
    EXPECT_EQ(changed, cells); // the pack stays empty
    EXPECT_TRUE(removed.empty());
    EXPECT_TRUE(inserted.empty());
    EXPECT_EQ(laidOut, 0);
    EXPECT_EQ(bar->value(), at);
    EXPECT_EQ(page->List().GetSelectedItems(), std::vector<int>{last});
    EXPECT_EQ(page->List().GetFocusedItem(), last);
    EXPECT_EQ(page->List().GetItemText(last, kConnectState).toStdString(), "FLYING");

    // A second later every connection is a second older: only the time cells change, and the
    // order stays.
    recordChanges();
    clock.advanceSeconds(1);
    refresh();
    // One time cell for each row. All connections age by the same second, so their order cannot
    // change.
    ASSERT_EQ(changed.size(), kConnectionCount);
    for (const auto& [row, column] : changed)
        EXPECT_EQ(column, kConnectTime) << row;
    EXPECT_EQ(laidOut, 0);
    EXPECT_EQ(bar->value(), at);
    EXPECT_EQ(page->List().GetSelectedItems(), std::vector<int>{last});
}

// The user selects a row and scrolls away from it: the refresh leaves the focus on that row
// without bringing it back into view.
TEST_F(FullConnectPage, ASelectedRowScrolledOutOfViewStaysOutOfView) {
    // Selecting a row does not deselect the others, so the choice made in SetUp has to be undone
    // first.
    page->List().SetItemSelected(last, false);
    page->List().SetItemSelected(0, true);
    page->List().SetFocusedItem(0);
    // Scrolls after the focus is set, since moving the focus may itself bring the row into view.
    bar->setValue(bar->maximum());
    const int at = bar->value();
    ASSERT_GT(at, 0);
    clock.advanceSeconds(1);
    refresh();
    EXPECT_EQ(bar->value(), at);
    EXPECT_EQ(selectedUsers(), std::vector<std::string>{name(1)});
    EXPECT_EQ(page->List().GetFocusedItem(), 0);
}

TEST_F(FullConnectPage, AConnectionThatLeavesRemovesExactlyItsRow) {
    const std::string top = topUser();
    table.clear(table[2]); // "p03", above the rows in view
    refresh();
    EXPECT_EQ(removed, std::vector<int>{2});
    EXPECT_TRUE(inserted.empty());
    // The clock has not moved, so the remaining rows have no new time to show.
    EXPECT_TRUE(changed.empty());
    std::vector<std::string> users;
    for (int k = 1; k <= static_cast<int>(kConnectionCount); ++k) {
        if (k != 3)
            users.push_back(name(k));
    }
    EXPECT_EQ(column(kConnectUser), users);
    EXPECT_EQ(topUser(), top);
    EXPECT_EQ(selectedUsers(), std::vector<std::string>{name(kConnectionCount)});
    EXPECT_EQ(page->List().GetFocusedItem(), page->List().GetItemCount() - 1);
}

TEST_F(FullConnectPage, ANewConnectionAppearsInSortOrder) {
    const std::string top = topUser();
    // The table is full, so an entry has to be freed before add can take one. The refresh and the
    // new record that follow keep this removal out of the counts below.
    table.clear(table[0]); // "p01" goes; the newcomer takes its entry
    refresh();
    recordChanges();
    // 895 seconds, between the 900 of "p10" and the 890 of "p11". With "p01" gone, "p10" is at row
    // 8 and the newcomer belongs at row 9.
    add({rawAddress(10, 0, 1, 1), 4000, "newcomer", nullptr, 1000 - 10 * 10 - 5});
    refresh();
    EXPECT_EQ(inserted.size(), 1u);
    EXPECT_TRUE(removed.empty());
    EXPECT_EQ(laidOut, 1); // the new row, added at the end, moves to its place
    // Between "p10" and "p11", by the time it has been connected.
    const auto users = column(kConnectUser);
    ASSERT_EQ(users.size(), kConnectionCount);
    EXPECT_EQ(users[8], "p10");
    EXPECT_EQ(users[9], "newcomer");
    EXPECT_EQ(users[10], "p11");
    EXPECT_EQ(topUser(), top);
    EXPECT_EQ(selectedUsers(), std::vector<std::string>{name(kConnectionCount)});

    // A re-sort by another column keeps the selection on its connection.
    clickHeader(kConnectUser);
    // "newcomer" comes first because n sorts before p.
    EXPECT_EQ(column(kConnectUser).back(), "p24");
    EXPECT_EQ(column(kConnectUser).front(), "newcomer");
    EXPECT_EQ(selectedUsers(), std::vector<std::string>{name(kConnectionCount)});
}

TEST_F(ConnectPage, DeleteRemovesTheSelectedConnectionsFromTheTable) {
    ConnectionEntry& a = add({rawAddress(10, 0, 0, 1), 3000, "a"});
    add({rawAddress(10, 0, 0, 2), 3001, "b"});
    ConnectionEntry& c = add({rawAddress(10, 0, 0, 3), 3002, "c"});
    open();
    // Sorting by user name fixes the rows: all three have the same connection time. Rows 0 and 2
    // are then "a" and "c", with "b" between them to be kept.
    clickHeader(1);
    page->List().SetItemSelected(0, true);
    page->List().SetItemSelected(2, true);
    page->List().setFocus();
    QTest::keyClick(&page->List(), Qt::Key_Delete);

    EXPECT_EQ(column(1), std::vector<std::string>{"b"});
    EXPECT_FALSE(a.online);
    EXPECT_FALSE(c.online);
    EXPECT_EQ(table.counts().online, 1);
    // The list was already right after the key press; this shows that the table agrees and does
    // not bring the rows back.
    page->Refresh();
    EXPECT_EQ(column(1), std::vector<std::string>{"b"});
}

TEST_F(ConnectPage, CtrlCCopiesTheSelectedHostName) {
    add({rawAddress(10, 0, 0, 1), 3000, "a", "pilot.example.net"});
    open();
    // A marker text, to show that copying without a selection leaves the clipboard alone instead
    // of emptying it.
    QGuiApplication::clipboard()->setText("before");
    page->List().setFocus();
    QTest::keyClick(&page->List(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "before"); // nothing selected
    page->List().SetItemSelected(0, true);
    QTest::keyClick(&page->List(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "pilot.example.net");
}

TEST_F(ConnectPage, PopupMenuOffersDeleteAndCopyWithTheirKeys) {
    open();
    const auto actions = page->PopupMenu()->actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0]->text().toStdString(), "削除(&D)");
    EXPECT_EQ(actions[0]->shortcut(), QKeySequence(Qt::Key_Delete));
    EXPECT_EQ(actions[1]->text().toStdString(), "ホスト名をコピー(&C)");
    EXPECT_EQ(actions[1]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
}

TEST_F(ConnectPage, SavedSortValueMinusFourStartsByHostNameDescending) {
    // A layout record for the nine columns: sort state -4, every column shown.
    std::vector<std::uint8_t> record(8 + 9 * 9, 0);
    const auto put32 = [&](std::size_t at, std::int32_t v) {
        // Writes the lowest byte first. -4 becomes FC FF FF FF.
        for (int i = 0; i < 4; ++i)
            record[at + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
    };
    put32(0, 9);
    put32(4, -4);
    const int widths[9] = {60, 78, 102, 131, 42, 55, 28, 120, 120};
    for (int i = 0; i < 9; ++i) {
        record[8 + 9 * i] = 1;
        put32(9 + 9 * i, widths[i]);
        put32(13 + 9 * i, i);
    }
    // Must be written before open(), as the page takes its sort order from the record when it is
    // built. The literal names also pin down where the settings are kept.
    ASSERT_TRUE(profile.writeBinary("ConnectDlg", "ListCtrl", record));

    // Added in neither ascending nor descending host order, so the expected result can only come
    // from the sort.
    add({rawAddress(10, 0, 0, 1), 3000, "a", "alpha.example"});
    add({rawAddress(10, 0, 0, 2), 3001, "b", "charlie.example"});
    add({rawAddress(10, 0, 0, 3), 3002, "c", "bravo.example"});
    open();
    EXPECT_EQ(page->SortColumn(), 3);
    EXPECT_EQ(page->SortDirection(), -1);
    EXPECT_EQ(page->List().GetSortState(), -4);
    EXPECT_EQ(column(3),
              (std::vector<std::string>{"charlie.example", "bravo.example", "alpha.example"}));
}

TEST_F(ConnectPage, LayoutIsSavedWhenThePageGoes) {
    open();
    clickHeader(4);
    clickHeader(4);
    page->List().SetColumnVisible(3, false);
    // Destroying the page is what writes the layout, so the record can be read only after this.
    page.reset();
    const auto saved = profile.getBinary("ConnectDlg", "ListCtrl");
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->size(), 8u + 9 * 9);
    // The lowest byte of the sort state, which starts at offset 4: -5 is stored as 256 - 5 = 251,
    // or 0xFB.
    EXPECT_EQ((*saved)[4], 0xFB); // -5: "ポート" descending
    // The visibility flag of column 3, at offset 8 + 27 = 35, is 0 because the column was hidden.
    EXPECT_EQ((*saved)[8 + 9 * 3], 0);

    open();
    EXPECT_EQ(page->SortColumn(), 4);
    EXPECT_EQ(page->SortDirection(), -1);
    EXPECT_FALSE(page->List().IsColumnVisible(3));
}

TEST_F(ConnectPage, HiddenPageDoesNotRefreshAndShowingItRefreshesAtOnce) {
    QTabWidget tabs;
    // Built here and not through open(), because the page has to sit in a tab that can hide it.
    page = std::make_unique<CConnectDlg>(table, clearEntry(), clock, connectLayout());
    tabs.addTab(page.get(), "接続状況");
    auto* other = new QWidget;
    tabs.addTab(other, "ログ");
    tabs.resize(800, 300);
    tabs.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(page->List().GetItemCount(), 0);

    tabs.setCurrentIndex(1);
    add({rawAddress(10, 0, 0, 1), 3000, "a"});
    page->Refresh();
    // The table has a connection by now, but the hidden page ignores the refresh.
    EXPECT_EQ(page->List().GetItemCount(), 0);

    tabs.setCurrentIndex(0);
    EXPECT_EQ(page->List().GetItemCount(), 1);
    // The tab widget became the page's parent and would delete it at the end of this test, and the
    // fixture's unique_ptr would then delete it again. removeTab alone does not clear the parent,
    // hence the next line. The checks above are all EXPECTs, so a failed one still gets here.
    tabs.removeTab(0);
    page->setParent(nullptr);
}

} // namespace
} // namespace av

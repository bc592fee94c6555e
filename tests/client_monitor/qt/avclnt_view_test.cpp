// The player list of a connection window: rows, caption, the own row in blue, the selection
// across re-sorts, column clicks, the view menu and the saved column layout.
#include "tests/client_monitor/qt/avclnt_window_fixture.h"

#include "client_monitor/qt/avclnt_commands.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QMdiArea>
#include <QMenu>
#include <QSignalSpy>

namespace av {
namespace {

using test::readBytes;
using test::writeBytes;

class PlayerListWindow : public test::AvclntWindow {
protected:
    // Three aircraft in the window Server1 on the field AIRBASE1: the own one and two others.
    void threeFlying() {
        fromServer(writeFieldName(FieldName{"AIRBASE1"}));
        ownFlying(1, "pilot", "F-16C");
        otherFlying(2, "alice", "F-15C", 65);
        otherFlying(3, "bob", "Su-27", 31);
    }

    int rowOf(const std::string& user) {
        const auto users = column(0);
        const auto it = std::find(users.begin(), users.end(), user);
        return it == users.end() ? -1 : static_cast<int>(it - users.begin());
    }
};

TEST_F(PlayerListWindow, ListsTheAircraftWithCaptionAndTheOwnRowBlue) {
    writeBytes(dir / "Packlist.txt", "\r\nPack=fighters\r\nF-16C\r\nF-15C\r\n");
    CMainFrame& f = open();
    threeFlying();
    CAvclntView& v = view();
    v.Refresh();
    ASSERT_EQ(v.GetColumnCount(), 9);
    std::vector<std::string> headers;
    for (int c = 0; c < 9; ++c)
        headers.push_back(v.model()->headerData(c, Qt::Horizontal).toString().toStdString());
    EXPECT_EQ(headers, (std::vector<std::string>{"ユーザー", "機体", "収録パック", "IFF", "StartPt",
                                                 "G", "FUEL", "FLAP", "TRIM"}));
    EXPECT_EQ(column(0), (std::vector<std::string>{"alice", "bob", "pilot"}));
    EXPECT_EQ(column(1), (std::vector<std::string>{"F-15C", "Su-27", "F-16C"}));
    EXPECT_EQ(column(2), (std::vector<std::string>{"fighters", "", "fighters"}));
    EXPECT_EQ(column(3), (std::vector<std::string>{"2", "2", "1"}));
    EXPECT_EQ(column(5), (std::vector<std::string>{"6.5G", "3.1G", "1.0G"}));
    EXPECT_EQ(f.ChildFrames()[0]->windowTitle().toStdString(), "Server1 - AIRBASE1 - 3 Players");

    for (int r = 0; r < v.GetItemCount(); ++r) {
        const auto colour = v.Core().GetItemTextColor(r);
        if (v.GetItemText(r, 0) == "pilot") {
            ASSERT_TRUE(colour.has_value());
            EXPECT_EQ(CAvclntView::OwnRowColour(), QColor(colour->r, colour->g, colour->b));
        } else {
            EXPECT_FALSE(colour.has_value()) << r;
        }
    }

    // Alignment and a hideable column, as the column table gives them.
    EXPECT_EQ(v.Core().GetColumn(3)->align, ColumnAlign::Center);
    EXPECT_EQ(v.Core().GetColumn(5)->align, ColumnAlign::Right);
    EXPECT_FALSE(v.Core().IsColumnHideable(0));
    EXPECT_TRUE(v.Core().IsColumnHideable(8));
}

TEST_F(PlayerListWindow, CaptionCountsOneAndNoPlayer) {
    CMainFrame& f = open();
    fromServer(writeFieldName(FieldName{"FIELD"}));
    view().Refresh();
    EXPECT_EQ(f.ChildFrames()[0]->windowTitle().toStdString(), "Server1 - FIELD - 0 Player");
    otherFlying(2, "alice", "F-15C", 10);
    view().Refresh();
    EXPECT_EQ(f.ChildFrames()[0]->windowTitle().toStdString(), "Server1 - FIELD - 1 Player");
}

TEST_F(PlayerListWindow, RefreshRunsAtTheRedrawInterval) {
    writeSettings("[DialogData]\r\nRedrawInterval=250\r\n");
    open();
    EXPECT_TRUE(view().RefreshRunning());
    EXPECT_EQ(view().RefreshInterval(), 250);
    otherFlying(2, "alice", "F-15C", 10);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view().GetItemCount() == 1; }, 5000));
}

TEST_F(PlayerListWindow, SelectionStaysWithItsAircraftWhenAResortMovesIt) {
    open();
    threeFlying();
    CAvclntView& v = view();
    clickHeader(v, 5); // G ascending: pilot 1.0, bob 3.1, alice 6.5
    EXPECT_EQ(column(0), (std::vector<std::string>{"pilot", "bob", "alice"}));
    v.SetItemSelected(rowOf("bob"), true);

    fromServer(test::state(3, 90)); // bob pulls 9 G and goes to the end
    EXPECT_EQ(column(0), (std::vector<std::string>{"pilot", "alice", "bob"}));
    EXPECT_EQ(v.GetSelectedItems(), std::vector<int>{2});
    EXPECT_EQ(v.GetFocusedItem(), 2);

    clickHeader(v, 0); // a click re-sorts at once and keeps it too
    EXPECT_EQ(column(0), (std::vector<std::string>{"alice", "bob", "pilot"}));
    EXPECT_EQ(v.GetSelectedItems(), std::vector<int>{1});
}

// The refresh runs every RedrawInterval: one that finds nothing new tells the list nothing, so
// nothing is drawn again, the selected row's neither.
TEST_F(PlayerListWindow, ARefreshThatFindsNothingNewTellsTheListNothing) {
    open();
    threeFlying();
    CAvclntView& v = view();
    v.Refresh();
    v.SetItemSelected(rowOf("bob"), true);
    v.Refresh();
    const int bob = rowOf("bob");
    ASSERT_EQ(v.GetFocusedItem(), bob);

    QSignalSpy changed(v.model(), &QAbstractItemModel::dataChanged);
    QSignalSpy laidOut(v.model(), &QAbstractItemModel::layoutChanged);
    QSignalSpy current(v.selectionModel(), &QItemSelectionModel::currentChanged);
    QSignalSpy selection(v.selectionModel(), &QItemSelectionModel::selectionChanged);
    v.Refresh();
    EXPECT_EQ(changed.size(), 0);
    EXPECT_EQ(laidOut.size(), 0);
    EXPECT_EQ(current.size(), 0);
    EXPECT_EQ(selection.size(), 0);
    EXPECT_EQ(v.GetSelectedItems(), std::vector<int>{bob});
    EXPECT_EQ(v.GetFocusedItem(), bob);
}

TEST_F(PlayerListWindow, ColumnClicksSortAscendingThenTheOtherWay) {
    open();
    threeFlying();
    CAvclntView& v = view();
    const struct {
        int column;
        int sortState;
        std::vector<std::string> users;
    } clicks[] = {
        {0, -1, {"pilot", "bob", "alice"}}, // the sort column already: flips
        {0, 1, {"alice", "bob", "pilot"}},
        {5, 6, {"pilot", "bob", "alice"}}, // another column: ascending
        {5, -6, {"alice", "bob", "pilot"}},
        {1, 2, {"alice", "pilot", "bob"}}, // F-15C, F-16C, Su-27
    };
    EXPECT_EQ(v.GetSortState(), 1);
    for (const auto& c : clicks) {
        clickHeader(v, c.column);
        EXPECT_EQ(v.GetSortState(), c.sortState) << c.column;
        std::vector<std::string> users;
        for (int r = 0; r < v.GetItemCount(); ++r)
            users.push_back(v.GetItemText(r, 0).toStdString());
        EXPECT_EQ(users, c.users) << c.column;
    }
}

TEST_F(PlayerListWindow, ViewMenuChangesOnlyTheActiveViewsCopy) {
    CMainFrame& f = open();
    threeFlying();
    fromServer(test::state(7), test::kLocalPortB); // Server2
    f.MdiArea().setActiveSubWindow(f.ChildFrames()[0]);
    QAction* self = f.Command(avclnt_ui::kCmdDisplaySelf);
    QAction* maxG = f.Command(avclnt_ui::kCmdShowMaxGravity);
    EXPECT_TRUE(self->isChecked());
    EXPECT_FALSE(maxG->isChecked());

    self->trigger();
    maxG->trigger();
    EXPECT_FALSE(view(0).View()->settings().displaySelf);
    EXPECT_TRUE(view(0).View()->settings().showMaxGravity);
    EXPECT_EQ(column(0, 0), (std::vector<std::string>{"alice", "bob"}));
    EXPECT_EQ(f.ChildFrames()[0]->windowTitle().toStdString(), "Server1 - AIRBASE1 - 2 Players");
    EXPECT_EQ(column(5, 0), (std::vector<std::string>{"0.0G", "0.0G"})); // max G from state 8

    // The other window and the settings keep theirs; the menu shows the active view's.
    EXPECT_TRUE(view(1).View()->settings().displaySelf);
    EXPECT_FALSE(view(1).View()->settings().showMaxGravity);
    EXPECT_TRUE(app->settings().playerList.displaySelf);
    f.MdiArea().setActiveSubWindow(f.ChildFrames()[1]);
    EXPECT_TRUE(self->isChecked());
    EXPECT_FALSE(maxG->isChecked());

    // Sort icons show at once.
    f.Command(avclnt_ui::kCmdSortIcon)->trigger();
    EXPECT_TRUE(view(1).header()->isSortIndicatorShown());
    EXPECT_FALSE(view(0).header()->isSortIndicatorShown());
    f.Command(avclnt_ui::kCmdLoginSound)->trigger();
    EXPECT_TRUE(view(1).View()->settings().sound);
    EXPECT_FALSE(view(0).View()->settings().sound);

    close();
    const std::string ini = readBytes(dir / "Avclnt.ini");
    EXPECT_EQ(ini.find("DisplaySelf"), std::string::npos) << ini;
    EXPECT_EQ(ini.find("SortIcon"), std::string::npos) << ini;
}

TEST_F(PlayerListWindow, ColumnLayoutAndSortCarryOverToTheNextRun) {
    open();
    CAvclntView& v = view();
    clickHeader(v, 4);
    clickHeader(v, 4); // StartPt descending
    v.SetColumnVisible(7, false);
    v.SetColumnWidth(1, 150);
    close();
    EXPECT_NE(readBytes(dir / "Avclnt.ini").find("ListCtrl="), std::string::npos);

    open();
    CAvclntView& again = view();
    EXPECT_EQ(again.GetSortState(), -5);
    EXPECT_EQ(again.View()->sortColumn(), 4);
    EXPECT_EQ(again.View()->sortDirection(), -1);
    EXPECT_FALSE(again.IsColumnVisible(7));
    EXPECT_EQ(again.GetColumnWidth(1), 150);
}

TEST_F(PlayerListWindow, SortIconSettingShowsTheArrowFromTheStart) {
    writeSettings("[DialogData]\r\nSortIcon=1\r\n");
    CMainFrame& f = open();
    EXPECT_TRUE(view().header()->isSortIndicatorShown());
    EXPECT_EQ(view().header()->sortIndicatorSection(), 0);
    EXPECT_TRUE(f.Command(avclnt_ui::kCmdSortIcon)->isChecked());
}

} // namespace
} // namespace av

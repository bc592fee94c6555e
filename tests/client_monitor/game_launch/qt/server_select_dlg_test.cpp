/*
 * The real dialog is operated with mouse, keyboard and direct calls, over a settings file in a
 * temporary folder. A test stores some rows, opens the dialog through the fixture, changes rows or
 * edits, and then looks at the widgets, the dialog's result or the file's bytes. The same text
 * builder makes the stored file and the expected one, so layout and row order are compared
 * exactly. Message boxes and the file dialog block their caller, so a timer set beforehand answers
 * them from inside.
 */
#include "client_monitor/game_launch/qt/server_select_dlg.h"

#include "client_monitor/settings/core/settings_store.h"
#include "tests/common/temp_folder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace av::avclnt {
namespace {

using test::readBytes;
using test::TempFolder;
using test::writeBytes;

// QString converts to UTF-8 here, so the results can be compared with the Japanese literals below.
std::string str(const QString& s) {
    return s.toStdString();
}

// The [Server] lines of one row.
std::string rowLines(int row, const ServerEntry& e) {
    const std::string r = std::to_string(row);
    return "Name" + r + "=" + e.name + "\r\nUser" + r + "=" + e.user + "\r\nAddr" + r + "=" +
           e.address + "\r\nPath" + r + "=" + e.path + "\r\nPort" + r + "=" +
           std::to_string(e.port) + "\r\n";
}

// Writes all nine rows whatever the number of entries. Unused rows get empty values and port 0,
// because that is how the dialog stores them too. With two entries, rows 2 to 8 are blank ones;
// entries past the ninth would be dropped.
std::string serverSection(const std::vector<ServerEntry>& entries) {
    std::string s = "[Server]\r\n";
    for (int row = 0; row < 9; ++row)
        s += rowLines(row, row < static_cast<int>(entries.size()) ? entries[row] : ServerEntry{});
    return s;
}

// Beta carries the two special values: `%RANDOM`, which the dialog must hand on untouched, and
// port 0, which the port edit shows as empty.
const ServerEntry kAlpha{"Alpha", "pilot", "10.0.0.1", "/g/simcore.exe", 7916};
const ServerEntry kBeta{"Beta", "pilot%RANDOM", "beta.example", "/g/simcoreo.exe", 0};
const ServerEntry kGamma{"Gamma", "g", "10.0.0.3", "/h/simcore.exe", 7915};

class ServerSelect : public ::testing::Test {
protected:
    // The dialog over a settings file holding `stored`.
    CConnectDlg& open(const std::vector<ServerEntry>& stored = {}) {
        // The file has to be there before the dialog is built over its section. Without entries no
        // file is written, and the dialog starts with an empty list.
        if (!stored.empty())
            writeBytes(dir / "Avclnt.ini", serverSection(stored));
        dlg = std::make_unique<CConnectDlg>(store.section(server::kSection), "/home/me/AVIORA",
                                            "/simcore.exe");
        // Shown because the tests depend on real mouse events, focus and visibility.
        dlg->show();
        return *dlg;
    }

    std::vector<std::string> rows() {
        std::vector<std::string> r;
        for (int i = 0; i < dlg->List().count(); ++i)
            r.push_back(str(dlg->List().item(i)->text()));
        return r;
    }

    // The row must exist. Item rectangles are in the viewport's coordinates, so the events go to
    // the viewport and not to the list. A double click is sent as a plain click followed by the
    // double one, which also selects the row first.
    void click(int row, bool twice = false) {
        QListWidget& list = dlg->List();
        const QPoint at = list.visualItemRect(list.item(row)).center();
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
        if (twice)
            QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
    }

    // Runs `action`, which opens one message box, and returns the box's text after closing it.
    std::string messageOf(const std::function<void()>& action) {
        std::string shown;
        // Set before the action runs, since the action does not return while its box is open. The
        // box's own event loop fires the timer, so the callback is done with `shown` before this
        // function returns it.
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown = str(box->windowTitle()) + ": " + str(box->text());
                box->accept();
            }
        });
        action();
        return shown;
    }

    // The order matters at the end: members are destroyed in reverse, so the dialog goes before
    // the store it was given a section of, and the folder goes last.
    TempFolder dir;
    SettingsStore store{dir.path(), "/home/me"};
    std::unique_ptr<CConnectDlg> dlg;
};

// The first row is not selected on opening. The path edit is the exception among the cleared ones:
// it gets the game folder and program name passed to the constructor.
TEST_F(ServerSelect, OpensWithTheStoredListAndClearedEdits) {
    CConnectDlg& d = open({kAlpha, kBeta});
    EXPECT_EQ(str(d.windowTitle()), "サーバー選択");
    EXPECT_EQ(rows(), (std::vector<std::string>{"Alpha", "Beta"}));
    EXPECT_TRUE(d.List().selectedItems().isEmpty());
    EXPECT_EQ(d.ReadEdits(), (ServerEntry{"", "", "", "/home/me/AVIORA/simcore.exe", 0}));
    EXPECT_EQ(str(d.PortEdit().text()), "");
}

TEST_F(ServerSelect, RowsFillTheEditsAndAClickBesideThemClearsThem) {
    CConnectDlg& d = open({kAlpha, kBeta, kGamma});
    click(1);
    EXPECT_EQ(d.ReadEdits(), kBeta);
    EXPECT_EQ(str(d.PortEdit().text()), ""); // port 0 shows empty
    // The selection moving with the keyboard fills them too.
    QTest::keyClick(&d.List(), Qt::Key_Down);
    EXPECT_EQ(d.ReadEdits(), kGamma);
    EXPECT_EQ(str(d.PortEdit().text()), "7915");

    // Three pixels above the lower edge of the viewport, below the three rows, so the click hits
    // no item.
    QTest::mouseClick(d.List().viewport(), Qt::LeftButton, {},
                      QPoint(5, d.List().viewport()->height() - 3));
    EXPECT_EQ(d.ReadEdits(), (ServerEntry{"", "", "", "/home/me/AVIORA/simcore.exe", 0}));
    EXPECT_TRUE(d.List().selectedItems().isEmpty());
}

// `ALPHA` finds the row `Alpha`, replaces its values and also gives it the new spelling. After a
// successful add the edits are cleared; after a refused one they keep what was typed.
TEST_F(ServerSelect, AddUpdatesByNameWithoutCaseAndRefusesAnEmptyNameAndATenthRow) {
    CConnectDlg& d = open({kAlpha});
    d.WriteEdits({"ALPHA", "other", "10.0.0.9", "/x/simcore.exe", 8000});
    d.OnAdd();
    EXPECT_EQ(rows(), std::vector<std::string>{"ALPHA"});
    EXPECT_EQ(d.Entries(),
              (std::vector<ServerEntry>{{"ALPHA", "other", "10.0.0.9", "/x/simcore.exe", 8000}}));
    EXPECT_EQ(d.ReadEdits().name, ""); // cleared after adding

    d.WriteEdits({"", "u", "h", "/p", 0});
    EXPECT_EQ(messageOf([&] { d.OnAdd(); }), "Avclnt: サーバー名を入れてください");
    EXPECT_EQ(d.ReadEdits().user, "u"); // kept for correcting
    // Eight new names on top of the first row fill the list to its nine rows.
    for (int i = 1; i < 9; ++i) {
        d.WriteEdits({"S" + std::to_string(i), "u", "h", "/p", i});
        d.OnAdd();
    }
    ASSERT_EQ(d.List().count(), 9);
    d.WriteEdits({"Tenth", "u", "h", "/p", 0});
    EXPECT_EQ(messageOf([&] { d.OnAdd(); }), "Avclnt: これ以上追加できません");
    EXPECT_EQ(d.List().count(), 9);
    // A name already listed still updates its row in a full list.
    d.WriteEdits({"s4", "new", "h", "/p", 0});
    d.OnAdd();
    // `s4` is at index 4 because the loop began with S1 behind the row `ALPHA`. The full list does
    // not matter here, as updating adds no row.
    EXPECT_EQ(rows()[4], "s4");
    EXPECT_EQ(d.Entries()[4].user, "new");
}

// After the first row is deleted the others move up, and their values must move with them: row 0
// has to show Beta, and a newly added entry goes to the end.
TEST_F(ServerSelect, DeleteThenAddKeepsEachRowsValuesAndCancelStoresThemInOrder) {
    CConnectDlg& d = open({kAlpha, kBeta, kGamma});
    click(0);
    d.OnDelete();
    EXPECT_TRUE(d.List().selectedItems().isEmpty());
    EXPECT_EQ(d.ReadEdits().name, "");
    // Deleting clears the selection, so a second call in a row has nothing to remove.
    d.OnDelete(); // nothing selected: nothing goes
    const ServerEntry delta{"Delta", "d", "10.0.0.4", "/g/simcore.exe", 0};
    d.WriteEdits(delta);
    d.OnAdd();
    EXPECT_EQ(rows(), (std::vector<std::string>{"Beta", "Gamma", "Delta"}));
    click(0);
    EXPECT_EQ(d.ReadEdits(), kBeta);
    click(2);
    EXPECT_EQ(d.ReadEdits(), delta);

    // Cancelling gives up the connection but not the changes to the list, which are written in the
    // order shown.
    d.reject();
    EXPECT_EQ(readBytes(dir / "Avclnt.ini"), serverSection({kBeta, kGamma, delta}));
}

TEST_F(ServerSelect, ConnectWantsUserAddressAndPathInThatOrder) {
    struct Case {
        ServerEntry edits;
        // Accessor of the edit that must have the focus after the refusal: the first one, in the
        // order user, address, path, port, that is not filled in properly.
        QLineEdit& (CConnectDlg::*focused)();
    };
    // Each row fills one field more than the last, so the check moves on by one edit. 99999 has no
    // more digits than the edit accepts, but is past 65535, the highest port there is.
    const Case cases[] = {
        {{"A", "", "", "", 0}, &CConnectDlg::UserEdit},
        {{"A", "u", "", "", 0}, &CConnectDlg::AddressEdit},
        {{"A", "u", "h", "", 0}, &CConnectDlg::PathEdit},
        {{"A", "u", "h", "/p", 99999}, &CConnectDlg::PortEdit},
    };
    CConnectDlg& d = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edits.user + "|" + c.edits.address + "|" + c.edits.path);
        // Moves the focus away from the edit of the previous row, so that only OnConnect can have
        // put it on the expected one.
        d.NameEdit().setFocus();
        d.WriteEdits(c.edits);
        d.OnConnect();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.focusWidget(), &(d.*c.focused)());
    }
    // The server name may be empty.
    d.WriteEdits({"", "u", "h", "/p", 0});
    d.OnConnect();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.Selection(), (ServerEntry{"", "u", "h", "/p", 0}));
}

// The edits are empty after the add, so the selection has to come from the row clicked. Accepting
// stores the list just as cancelling does, including the row added a moment before.
TEST_F(ServerSelect, ADoubleClickConnectsWithTheRowAndTheListIsStored) {
    CConnectDlg& d = open({kAlpha, kBeta});
    d.WriteEdits({"Gamma", "g", "10.0.0.3", "/h/simcore.exe", 7915});
    d.OnAdd();
    click(1, true);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.Selection(), kBeta); // "%RANDOM" is replaced by the start, not here
    EXPECT_EQ(readBytes(dir / "Avclnt.ini"), serverSection({kAlpha, kBeta, kGamma}));
}

// Characters other than digits are dropped one by one while typing, so `7a9-1.5x` leaves 7915.
// Input stops at five digits, and an empty edit reads as port 0.
TEST_F(ServerSelect, ThePortEditTakesDigitsOnly) {
    CConnectDlg& d = open();
    QTest::keyClicks(&d.PortEdit(), "7a9-1.5x");
    EXPECT_EQ(str(d.PortEdit().text()), "7915");
    d.PortEdit().clear();
    QTest::keyClicks(&d.PortEdit(), "1234567");
    EXPECT_EQ(str(d.PortEdit().text()), "12345");
    d.PortEdit().clear();
    EXPECT_EQ(d.ReadEdits().port, 0);
}

TEST_F(ServerSelect, BrowseOpensTheFileDialogInTheGameFolder) {
    const auto game = dir / "AVIORA";
    std::filesystem::create_directories(game);
    // The dialog asks for an existing file, so there must be one to pick.
    writeBytes(game / "simcore.exe", "#!/bin/sh\n");
    // Built here and not through open(), because the game folder must really exist for the file
    // dialog to start in it.
    auto d = std::make_unique<CConnectDlg>(store.section(server::kSection),
                                           QString::fromStdString(game.string()), "/simcore.exe");
    d->show();
    std::string title, folder, suffix;
    QStringList filters;
    // Runs inside the file dialog's own loop, as OnBrowse does not return before the dialog
    // closes. What it sees is copied out and compared afterwards.
    QTimer::singleShot(0, [&] {
        auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!files)
            return;
        title = str(files->windowTitle());
        folder = str(files->directory().absolutePath());
        suffix = str(files->defaultSuffix());
        filters = files->nameFilters();
        EXPECT_EQ(files->fileMode(), QFileDialog::ExistingFile);
        files->selectFile(QString::fromStdString((game / "simcore.exe").string()));
        // QFileDialog declares accept() protected, but it is public in QDialog; the call through
        // the base still reaches the file dialog's own version.
        static_cast<QDialog*>(files)->accept();
    });
    // Emptied so that the path compared at the end can only come from the file picked, and so that
    // the starting folder does not depend on the edit's text.
    d->PathEdit().clear();
    d->OnBrowse();
    EXPECT_EQ(title, "simcore (simcoer) を選択");
    EXPECT_EQ(std::filesystem::path(folder), game); // Qt's separators are '/' everywhere
    EXPECT_EQ(suffix, "exe");
    // Must hold before the two filters are read by index.
    ASSERT_EQ(filters.size(), 2);
    EXPECT_TRUE(filters[0].startsWith(QString::fromUtf8("exeファイル(*.exe)")));
    EXPECT_TRUE(filters[1].startsWith(QString::fromUtf8("すべてのファイル(*.*)")));
    EXPECT_EQ(str(d->PathEdit().text()), (game / "simcore.exe").string());
}

} // namespace
} // namespace av::avclnt

#include "server_monitor/qt/monitor_dlg.h"

#include "common/profile.h"
#include "tests/common/temp_folder.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QMenu>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace av {
namespace {

EventRow loginRow(int n) {
    EventRow row;
    row.event = UserEvent::Login;
    row.columns = {"12:00:0" + std::to_string(n % 10),
                   "user" + std::to_string(n),
                   "10.0.0." + std::to_string(n),
                   "3000",
                   "",
                   "LOGIN",
                   "",
                   ""};
    return row;
}

class LogPage : public ::testing::Test {
protected:
    LogPage() : profile(folder / "Avmoni.ini") {}

    CMonitorDlg& open() {
        page = std::make_unique<CMonitorDlg>(profile);
        page->resize(600, 200);
        page->show();
        QCoreApplication::processEvents();
        return *page;
    }

    std::vector<std::string> users() const {
        std::vector<std::string> out;
        for (int r = 0; r < page->List().GetItemCount(); ++r)
            out.push_back(page->List().GetItemText(r, 1).toStdString());
        return out;
    }

    test::TempFolder folder;
    Profile profile;
    std::unique_ptr<CMonitorDlg> page;
};

TEST_F(LogPage, ColumnsAndAJoinRowAsGiven) {
    open();
    const std::vector<std::string> headings{
        "時刻", "ユーザー名", "IPアドレス", "ポート",
        "IFF",  "機体",       "収録パック", "スタートポジション"};
    ASSERT_EQ(page->List().GetColumnCount(), 8);
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(page->List().Core().GetColumn(c)->heading, headings[c]);
    EXPECT_FALSE(page->List().Core().GetSortIcon());
    EXPECT_FALSE(page->List().Core().IsColumnHideable(1));
    EXPECT_TRUE(page->List().Core().IsColumnHideable(7));

    EventRow join;
    join.event = UserEvent::Join;
    // "隼" and "零戦" in Shift-JIS, as the game sends them.
    join.columns = {"21:04:05", "\x94\xb9",         "10.0.0.5", "3000",
                    "2",        "\x97\xeb\x90\xed", "",         "RW01_01"};
    page->AddRow(join);
    std::vector<std::string> texts;
    for (int c = 0; c < 8; ++c)
        texts.push_back(page->List().GetItemText(0, c).toStdString());
    EXPECT_EQ(texts, (std::vector<std::string>{"21:04:05", "隼", "10.0.0.5", "3000", "2", "零戦",
                                               "", "RW01_01"}));
    // The time fits its column in whatever font the list has.
    const QFontMetrics metrics(page->List().font());
    EXPECT_LE(metrics.horizontalAdvance("21:04:05") + 4, page->List().GetColumnWidth(0));
}

TEST_F(LogPage, KeepsTheNewestListLineRows) {
    profile.writeInt("ProgramData", "ListLine", 3);
    open();
    EXPECT_EQ(page->Settings().listLine, 3);
    for (int n = 1; n <= 5; ++n)
        page->AddRow(loginRow(n));
    EXPECT_EQ(users(), (std::vector<std::string>{"user3", "user4", "user5"}));
}

TEST_F(LogPage, FollowsTheEndOnlyWhenScrolledToIt) {
    open();
    QScrollBar* bar = page->List().verticalScrollBar();
    int n = 0;
    while (bar->maximum() < 5 && n < 100) {
        page->AddRow(loginRow(n++));
        QCoreApplication::processEvents();
    }
    ASSERT_GE(bar->maximum(), 5);
    EXPECT_EQ(bar->value(), bar->maximum()); // it followed while at the end

    bar->setValue(0);
    page->AddRow(loginRow(n++));
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->value(), 0);

    bar->setValue(bar->maximum());
    page->AddRow(loginRow(n++));
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->value(), bar->maximum());

    // A burst of rows within one pass of the event loop keeps following.
    const int before = bar->maximum();
    for (int k = 0; k < 5; ++k)
        page->AddRow(loginRow(n++));
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->maximum(), before + 5);
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(LogPage, CtrlCCopiesTheSelectedAddress) {
    open();
    page->AddRow(loginRow(7));
    page->AddRow(loginRow(8));
    EXPECT_EQ(page->PopupMenu()->actions().at(0)->text().toStdString(), "IPアドレスをコピー(&C)");
    page->List().SetItemSelected(1, true);
    page->List().setFocus();
    QTest::keyClick(&page->List(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "10.0.0.8");
}

TEST_F(LogPage, SettingsAndLayoutAreWrittenWhenThePageGoes) {
    open();
    page.reset();
    EXPECT_EQ(profile.getInt("ProgramData", "DisplayLogin", -1), 1);
    EXPECT_EQ(profile.getInt("ProgramData", "DisplayJoin", -1), 1);
    EXPECT_EQ(profile.getInt("ProgramData", "CreateLogfile", -1), 1);
    EXPECT_EQ(profile.getInt("ProgramData", "ListLine", -1), 200);
    const auto layout = profile.getBinary("MonitorDlg", "ListCtrl");
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->size(), 8u + 9 * 8);
}

} // namespace
} // namespace av

#include "server_monitor/traffic/qt/monitor_dlg.h"

#include "capture/core/raw_address.h"
#include "common/clock.h"
#include "common/profile.h"
#include "server_monitor/traffic/core/event_log.h"
#include "server_monitor/traffic/core/list_layouts.h"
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

constexpr std::int64_t kNow = 1'200'000'000;

class LogPage : public ::testing::Test {
protected:
    LogPage() : profile(folder / "Avmoni.ini"), eventLog(folder / "Log", clock) {}

    // The log with the settings as the application loads them, and the page over it.
    CMonitorDlg& open() {
        log = std::make_unique<MonitorLog>(avmoni::loadLogPageSettings(profile), eventLog);
        page = std::make_unique<CMonitorDlg>(
            *log, SettingsSection(profile, avmoni::list_layout::kLogListSection));
        page->resize(600, 200);
        page->show();
        QCoreApplication::processEvents();
        return *page;
    }

    // An event recorded by the log, then shown by the page as the main window shows it.
    void show(UserEvent event) {
        if (const EventRow* row = log->record(event, kNow, entry))
            page->AddRow(*row);
    }
    void login(int n) {
        entry.take(rawAddress(10, 0, 0, static_cast<std::uint8_t>(n)), 3000, kNow);
        entry.userName.assign("user" + std::to_string(n));
        show(UserEvent::Login);
    }

    std::vector<std::string> users() const {
        std::vector<std::string> out;
        for (int r = 0; r < page->List().GetItemCount(); ++r)
            out.push_back(page->List().GetItemText(r, 1).toStdString());
        return out;
    }

    test::TempFolder folder;
    ManualClock clock{kNow};
    Profile profile;
    EventLog eventLog;
    ConnectionEntry entry;
    std::unique_ptr<MonitorLog> log;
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

    // "隼" and "零戦" in Shift-JIS, as the game sends them.
    entry.take(rawAddress(10, 0, 0, 5), 3000, kNow);
    entry.userName.assign("\x94\xb9");
    entry.aircraft.assign("\x97\xeb\x90\xed");
    entry.pack.assign("");
    entry.startPosition.assign("RW01_01");
    entry.iff = 2;
    show(UserEvent::Join);
    std::vector<std::string> texts;
    for (int c = 0; c < 8; ++c)
        texts.push_back(page->List().GetItemText(0, c).toStdString());
    EXPECT_EQ(texts, (std::vector<std::string>{log->rows().back().columns[0], "隼", "10.0.0.5",
                                               "3000", "2", "零戦", "", "RW01_01"}));
    // The time fits its column in whatever font the list has.
    const QFontMetrics metrics(page->List().font());
    EXPECT_LE(metrics.horizontalAdvance("21:04:05") + 4, page->List().GetColumnWidth(0));
}

TEST_F(LogPage, AWatchedLoginIsMarkedBeforeItsTime) {
    open();
    entry.take(rawAddress(10, 0, 0, 9), 3000, kNow);
    entry.userName.assign("watched");
    if (const EventRow* row = log->record(UserEvent::Login, kNow, entry, true))
        page->AddRow(*row);
    login(2);
    const std::string time = log->rows().front().columns[0];
    EXPECT_EQ(page->List().GetItemText(0, 0).toStdString(), std::string(kWatchedRowMark) + time);
    EXPECT_EQ(page->List().GetItemText(1, 0).toStdString(), log->rows().back().columns[0]);
    EXPECT_EQ(users(), (std::vector<std::string>{"watched", "user2"}));
}

TEST_F(LogPage, KeepsTheRowsTheLogKeeps) {
    profile.writeInt("ProgramData", "ListLine", 3);
    open();
    for (int n = 1; n <= 5; ++n)
        login(n);
    EXPECT_EQ(users(), (std::vector<std::string>{"user3", "user4", "user5"}));

    // A ListLine lowered at run time shrinks the list one row per new row, as the log does.
    avmoni::LogPageSettings fewer = log->settings();
    fewer.listLine = 1;
    log->setSettings(fewer);
    login(6);
    EXPECT_EQ(users(), (std::vector<std::string>{"user4", "user5", "user6"}));

    // An event the log does not show leaves the list alone.
    fewer.displayLogin = false;
    log->setSettings(fewer);
    login(7);
    EXPECT_EQ(users(), (std::vector<std::string>{"user4", "user5", "user6"}));
}

TEST_F(LogPage, FollowsTheEndOnlyWhenScrolledToIt) {
    open();
    QScrollBar* bar = page->List().verticalScrollBar();
    int n = 0;
    while (bar->maximum() < 5 && n < 100) {
        login(n++);
        QCoreApplication::processEvents();
    }
    ASSERT_GE(bar->maximum(), 5);
    EXPECT_EQ(bar->value(), bar->maximum()); // it followed while at the end

    bar->setValue(0);
    login(n++);
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->value(), 0);

    bar->setValue(bar->maximum());
    login(n++);
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->value(), bar->maximum());

    // A burst of rows within one pass of the event loop keeps following.
    const int before = bar->maximum();
    for (int k = 0; k < 5; ++k)
        login(n++);
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->maximum(), before + 5);
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(LogPage, CtrlCCopiesTheSelectedAddress) {
    open();
    login(7);
    login(8);
    EXPECT_EQ(page->PopupMenu()->actions().at(0)->text().toStdString(), "IPアドレスをコピー(&C)");
    page->List().SetItemSelected(1, true);
    page->List().setFocus();
    QTest::keyClick(&page->List(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "10.0.0.8");
}

// The log's settings are the application's, written at its shut-down; the page writes only
// its list's layout.
TEST_F(LogPage, TheLayoutIsWrittenWhenThePageGoesAndNothingElse) {
    open();
    avmoni::LogPageSettings changed = log->settings();
    changed.displayJoin = false;
    log->setSettings(changed);
    page.reset();
    EXPECT_EQ(profile.getInt("ProgramData", "DisplayJoin", -1), -1);
    EXPECT_EQ(profile.getInt("ProgramData", "ListLine", -1), -1);
    const auto layout = profile.getBinary("MonitorDlg", "ListCtrl");
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->size(), 8u + 9 * 8);
}

} // namespace
} // namespace av

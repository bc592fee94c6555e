#include "server_monitor/denylist/qt/deny_host_command.h"

#include "capture/core/raw_address.h"
#include "common/clock.h"
#include "common/profile.h"
#include "server_monitor/app/cavmoniapp.h"
#include "server_monitor/qt/avmoni_dlg.h"
#include "server_monitor/traffic/core/event_log.h"
#include "server_monitor/traffic/core/list_layouts.h"
#include "server_monitor/traffic/qt/connect_dlg.h"
#include "server_monitor/traffic/qt/monitor_dlg.h"
#include "tests/common/temp_folder.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace av {
namespace {

constexpr std::int64_t kNow = 1'200'000'000;
// "テスト" in Shift-JIS: the file keeps the user name as the game sent it.
const std::string kSjisName = "\x83\x65\x83\x58\x83\x67";

QAction* denyAction(QMenu* menu) {
    for (QAction* a : menu->actions()) {
        if (a->data().toInt() == avmoni_ui::kCmdDenyHost)
            return a;
    }
    return nullptr;
}

struct DenyHostCommand : ::testing::Test {
    test::TempFolder folder;
    ManualClock clock{kNow};
    Profile profile{folder / "Avmoni.ini"};
    ConnectionTable table;
    std::vector<DenyHostTarget> banned;

    // As the application frees an entry, and the list's section of the settings file.
    CConnectDlg::ClearEntry clearEntry() {
        return [this](std::size_t entry) { table.clear(table[entry]); };
    }
    SettingsSection connectLayout() { return {profile, avmoni::list_layout::kConnectListSection}; }
    BanHost recorder() {
        return [this](std::string_view address, std::string_view comment) {
            banned.push_back({std::string(address), std::string(comment)});
            return true;
        };
    }
    ConnectionEntry& client(std::uint32_t address, std::uint16_t port, const std::string& user) {
        ConnectionEntry* e = table.take(address, port, kNow - 5);
        e->userName.assign(user);
        return *e;
    }
};

TEST_F(DenyHostCommand, ConnectionListBansTheSelectedClientByAddressAndUserName) {
    client(rawAddress(10, 88, 0, 2), 3000, kSjisName);
    client(rawAddress(10, 88, 0, 3), 3001, "bob");
    CConnectDlg page(table, clearEntry(), clock, connectLayout());
    QAction* action = AddDenyHostCommand(page, recorder());
    EXPECT_EQ(action->text().toStdString(), "アクセス禁止(&A)");
    EXPECT_EQ(denyAction(page.PopupMenu()), action);
    page.show();
    page.Refresh();

    action->trigger(); // nothing selected: nothing banned
    EXPECT_TRUE(banned.empty());

    int row = -1;
    for (int r = 0; r < page.List().GetItemCount(); ++r) {
        if (page.List().GetItemText(r, kConnectAddress) == "10.88.0.2")
            row = r;
    }
    ASSERT_GE(row, 0);
    page.List().SetItemSelected(row, true);
    action->trigger();
    EXPECT_EQ(banned, (std::vector<DenyHostTarget>{{"10.88.0.2", kSjisName}}));
}

TEST_F(DenyHostCommand, ConnectionListBansTheAddressShownEvenWhenTheEntryChangedHands) {
    ConnectionEntry& e = client(rawAddress(10, 88, 0, 2), 3000, "alice");
    CConnectDlg page(table, clearEntry(), clock, connectLayout());
    QAction* action = AddDenyHostCommand(page, recorder());
    page.show();
    page.Refresh();
    page.List().SetItemSelected(0, true);
    // Before the next refresh the entry goes to another client.
    e.clear();
    e.take(rawAddress(10, 88, 0, 9), 4000, kNow);
    e.userName.assign("mallory");
    action->trigger();
    EXPECT_EQ(banned, (std::vector<DenyHostTarget>{{"10.88.0.2", "alice"}}));
}

TEST_F(DenyHostCommand, LogListBansTheSelectedRowsClientWithTheNameAsReceived) {
    EventLog eventLog(folder / "Log", clock);
    MonitorLog log(avmoni::defaultLogPageSettings(), eventLog);
    CMonitorDlg page(log, {profile, avmoni::list_layout::kLogListSection});
    QAction* action = AddDenyHostCommand(page, log, recorder());
    EXPECT_EQ(denyAction(page.PopupMenu()), action);
    page.AddRow(
        *log.record(UserEvent::Login, kNow, client(rawAddress(10, 88, 0, 2), 3000, kSjisName)));
    page.AddRow(*log.record(UserEvent::Login, kNow, client(rawAddress(10, 88, 0, 3), 3001, "bob")));
    page.show();

    action->trigger();
    EXPECT_TRUE(banned.empty());
    page.List().SetItemSelected(0, true);
    action->trigger();
    page.List().SetItemSelected(0, false);
    page.List().SetItemSelected(1, true);
    action->trigger();
    EXPECT_EQ(banned,
              (std::vector<DenyHostTarget>{{"10.88.0.2", kSjisName}, {"10.88.0.3", "bob"}}));
}

TEST_F(DenyHostCommand, MainWindowOffersTheCommandOnBothLists) {
    AvmoniAppOptions options;
    options.workingFolder = folder.path();
    options.homeFolder = folder.path().string();
    options.localAddresses = LocalAddressList{rawAddress(10, 88, 0, 1), 0, 0, 0};
    options.live = false;
    CAvmoniApp app(clock, options);
    app.startUp();
    {
        CAvmoniDlg window(app, clock);
        QAction* onConnections = denyAction(window.ConnectPage().PopupMenu());
        QAction* onLog = denyAction(window.LogPage().PopupMenu());
        ASSERT_NE(onConnections, nullptr);
        ASSERT_NE(onLog, nullptr);
        EXPECT_EQ(onConnections->text().toStdString(), "アクセス禁止(&A)");
        EXPECT_EQ(onLog->text().toStdString(), "アクセス禁止(&A)");
    }
    app.shutDown();
}

} // namespace
} // namespace av

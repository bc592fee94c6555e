// Avclnt's settings sheet opened from "設定(&M)" of the main window: applied on OK (new
// connection windows take the list settings, open ones keep theirs), forgotten on Cancel, a new
// address restarting monitoring a second later, the chat log reaching the open chat window.
#include "client_monitor/settings/qt/config_sheet.h"

#include "capture/core/raw_address.h"
#include "chat/qt/chat_dlg.h"
#include "client_monitor/qt/avclnt_commands.h"
#include "client_monitor/settings/qt/boot_page.h"
#include "client_monitor/settings/qt/monitor_page.h"
#include "client_monitor/settings/qt/view_page.h"
#include "sheet/qt/interface_address_combo.h"
#include "tests/client_monitor/app/recording_avclnt_parts.h"
#include "tests/client_monitor/qt/avclnt_window_fixture.h"
#include "tests/support/modal_answers.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace av {
namespace {

// The sheet opened from the main window's menu.
class SettingsFromTheMenu : public test::AvclntWindow {
protected:
    // "設定(&M)", with `step` acting on the sheet once it shows.
    void openSheet(std::function<void(CConfigSheet&)> step) {
        // The step is registered before the command is triggered, because the sheet is worked on
        // while trigger() is still running. A step has to end by pressing OK or Cancel, or the
        // call does not return.
        test::whenShown<CConfigSheet>(std::move(step));
        frame->Command(avclnt_ui::kCmdSettings)->trigger();
    }
};

TEST_F(SettingsFromTheMenu, OkAppliesNewWindowsTakeTheListSettingsOpenOnesKeepTheirs) {
    CMainFrame& f = open();
    // Server0 becomes Server1 with the first connection; it stays open.
    otherFlying(7, "alice", "F-15C", 30);
    // Kept by its id, because the current view will be another one after the second connection.
    const ViewId openId = app->views().currentView();

    bool shown = false;
    openSheet([&](CConfigSheet& sheet) {
        // Set before the first assertion in the step. A failed ASSERT leaves only the lambda, and
        // without this flag a sheet that did not open would go unnoticed.
        shown = true;
        EXPECT_EQ(sheet.PageCount(), 6);
        ASSERT_TRUE(sheet.SetActivePage(CConfigSheet::kViewPage));
        // Two settings with different reach: the list setting applies to windows opened later,
        // while the always-on-top switch changes the frame at once.
        sheet.View().CheckBox(CViewPage::kDisplaySelf).setChecked(false);
        sheet.View().CheckBox(CViewPage::kTopMost).setChecked(true);
        sheet.OkButton().click();
    });
    ASSERT_TRUE(shown);
    EXPECT_FALSE(app->settings().playerList.displaySelf);
    EXPECT_TRUE(f.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    const std::string ini = test::readBytes(dir / "Avclnt.ini");
    // OK has already written the file, without waiting for the program to close.
    EXPECT_NE(ini.find("DisplaySelf=0\r\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("TopMost=1\r\n"), std::string::npos) << ini;

    // Another port means a second connection and so a new window, the first to be made after the
    // change.
    otherFlying(8, "bob", "F-16C", 20, test::kLocalPortB);
    ASSERT_EQ(f.ChildFrames().size(), 2u);
    // Each view holds list settings of its own: the older one still shows the own aircraft, the
    // new one does not, although the program's settings are the same for both.
    EXPECT_TRUE(app->views().find(openId)->settings().displaySelf);
    EXPECT_FALSE(app->views().find(app->views().currentView())->settings().displaySelf);
}

TEST_F(SettingsFromTheMenu, CancelChangesNothing) {
    writeSettings("Port=7916\r\n[Sound]\r\nOverG=x.wav\r\n");
    CMainFrame& f = open();
    // Read after open(), so that anything start-up itself may write is not taken for a change made
    // by the sheet.
    const std::string before = test::readBytes(dir / "Avclnt.ini");
    const avclnt::Settings settings = app->settings();
    openSheet([](CConfigSheet& sheet) {
        // One edit on the monitor page and two on the view page, so that Cancel is checked across
        // pages and for a setting that would show on the frame.
        sheet.Monitor().PortEdit().setText(QStringLiteral("7999"));
        ASSERT_TRUE(sheet.SetActivePage(CConfigSheet::kViewPage));
        sheet.View().CheckBox(CViewPage::kTopMost).setChecked(true);
        sheet.View().CheckBox(CViewPage::kDisplaySelf).setChecked(false);
        sheet.CancelButton().click();
    });
    EXPECT_EQ(test::readBytes(dir / "Avclnt.ini"), before);
    EXPECT_EQ(app->settings(), settings);
    // The port in use is checked as well as the stored one, since the edited value 7999 must reach
    // neither.
    EXPECT_EQ(app->serverPorts().port(), 7916);
    EXPECT_FALSE(f.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(SettingsFromTheMenu, ANewAddressRestartsMonitoringASecondLaterAndTheMenuFollows) {
    auto recording = std::make_shared<test::RecordingAvclntParts>();
    recording->record.addresses = {rawAddress(10, 0, 0, 2), rawAddress(10, 0, 1, 2)};
    // The recording parts have to be in place before open(), as the application is built with
    // them.
    parts = recording;
    CMainFrame& f = open();
    f.StartMonitoring();
    QAction& start = *f.Command(avclnt_ui::kCmdMonitorStart);
    QAction& stop = *f.Command(avclnt_ui::kCmdMonitorStop);
    ASSERT_TRUE(app->monitoring());
    // Drops the steps of the first start, so that the list below holds only what pressing OK
    // caused.
    recording->record.steps.clear();

    openSheet([](CConfigSheet& sheet) {
        EXPECT_EQ(sheet.Monitor().AddressList().count(), 2);
        sheet.Monitor().AddressList().setCurrentIndex(1);
        sheet.OkButton().click();
    });
    // The capture is stopped straight away and only its restart waits. In between monitoring
    // counts as off, so the menu offers start and not stop.
    EXPECT_EQ(recording->record.steps, (std::vector<std::string>{"capture stop", "timer 1000 ms"}));
    EXPECT_TRUE(start.isEnabled());
    EXPECT_FALSE(stop.isEnabled());

    // Fires the recorded timer by hand, so the test does not have to wait for the second to pass.
    ASSERT_TRUE(recording->record.fireTimer());
    EXPECT_EQ(recording->record.steps.back(), "capture start 1");
    EXPECT_TRUE(app->monitoring());
    EXPECT_FALSE(start.isEnabled());
    EXPECT_TRUE(stop.isEnabled());
}

TEST_F(SettingsFromTheMenu, ChatLogReachesTheOpenChatWindow) {
    CMainFrame& f = open();
    // The window has to be open before the sheet is used; it starts with logging off, as the
    // setting's default is off.
    f.ShowChatWindow();
    ASSERT_NE(f.ChatDlg(), nullptr);
    EXPECT_FALSE(f.ChatDlg()->ChatLog());
    openSheet([](CConfigSheet& sheet) {
        ASSERT_TRUE(sheet.SetActivePage(CConfigSheet::kBootPage));
        sheet.Boot().CheckBox(CBootPage::kChatLog).setChecked(true);
        sheet.OkButton().click();
    });
    // The window was neither closed nor made again, so the switch must have been handed to it when
    // OK was pressed.
    EXPECT_TRUE(f.ChatDlg()->ChatLog());
}

} // namespace
} // namespace av

// "モニター設定(&M)" from the main window of a live run on recording parts: Cancel changes
// nothing anywhere, OK applies the sheet, and what the main window keeps is written at exit.

#include "server_monitor/qt/avmoni_dlg.h"

#include "capture/core/raw_address.h"
#include "common/clock.h"
#include "common/profile.h"
#include "server_monitor/app/cavmoniapp.h"
#include "server_monitor/denylist/qt/ipfilter_page.h"
#include "server_monitor/qt/avmoni_sheet.h"
#include "server_monitor/settings/qt/bootconf_page.h"
#include "server_monitor/traffic/qt/monitor_dlg.h"
#include "sheet/qt/ip_address_ctrl.h"
#include "tests/common/temp_folder.h"
#include "tests/server_monitor/app/recording_live_parts.h"
#include "tests/server_monitor/qt/live_app.h"
#include "tests/support/modal_answers.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace av {
namespace {

// The port here is the value the Cancel test reads back from the application, and the whole text
// is compared byte for byte with the file afterwards.
constexpr const char* kSettings = "[ProgramData]\r\nPort=7915\r\n";
constexpr const char* kDenyFile = "10.88.0.2\t255.255.255.255\tbot\r\n";

// Folder, clock and parts are declared before the application and the window, so they are
// destroyed after the objects built on them.
struct SheetFromTheMenu : ::testing::Test {
    test::TempFolder folder;
    ManualClock clock{1203512709, 5000};
    std::shared_ptr<test::RecordingLiveParts> parts = std::make_shared<test::RecordingLiveParts>();
    std::unique_ptr<CAvmoniApp> app;
    std::unique_ptr<CAvmoniDlg> window;

    SheetFromTheMenu() {
        test::writeBytes(folder / "Avmoni.ini", kSettings);
        test::writeBytes(folder / "ipfilter.txt", kDenyFile);
        app = test::startLiveApp(folder, clock, parts);
        window = std::make_unique<CAvmoniDlg>(*app, clock);
        window->StartCapture();
        window->show();
        // Start-up and StartCapture leave their own steps in the record; they are dropped so that
        // the tests compare just what the sheet causes.
        parts->record.steps.clear();
    }
    // The window is built on the application, so it goes first. The OK test has already done both
    // calls in its body, so the second shutDown has to be harmless.
    ~SheetFromTheMenu() override {
        window.reset();
        app->shutDown();
    }
};

TEST_F(SheetFromTheMenu, CancelChangesNothingAnywhere) {
    bool opened = false;
    // The answer must be registered before the trigger, which returns after the sheet has closed.
    test::whenShown<CAvmoniSheet>([&](CAvmoniSheet& sheet) {
        opened = true;
        sheet.Bootconf().PortEdit().setText("8000");
        ASSERT_TRUE(sheet.SetActivePage(CAvmoniSheet::kIpfilterPage));
        sheet.Ipfilter().List().clear();
        sheet.CancelButton().click();
    });
    window->SettingsSheetAction().trigger();
    EXPECT_TRUE(opened);
    EXPECT_TRUE(parts->record.steps.empty());
    EXPECT_EQ(test::readBytes(folder / "Avmoni.ini"), kSettings);
    EXPECT_EQ(test::readBytes(folder / "ipfilter.txt"), kDenyFile);
    EXPECT_EQ(app->settings().port, 7915);
    ASSERT_NE(app->denyList(), nullptr);
    EXPECT_EQ(app->denyList()->entries().size(), 1u);
}

TEST_F(SheetFromTheMenu, OkAppliesTheSheetAndSavesWhatItSetsTheRestAtExit) {
    test::whenShown<CAvmoniSheet>([](CAvmoniSheet& sheet) {
        CBootconfPage& boot = sheet.Bootconf();
        boot.SecondsEdit().setText("2");
        // The settings name no DisplayLogin, so the box starts checked and the click turns it off.
        boot.CheckBox(CBootconfPage::kDisplayLogin).click();
        ASSERT_TRUE(sheet.SetActivePage(CAvmoniSheet::kIpfilterPage));
        sheet.Ipfilter().AddressField().SetAddressText("10.88.0.9");
        sheet.Ipfilter().AddButton().click();
        sheet.OkButton().click();
    });
    window->SettingsSheetAction().trigger();
    // The order is part of the check: the old filter goes between stopping and starting the
    // capture, and both deny entries are set on the new one before anything is saved.
    EXPECT_EQ(parts->record.steps,
              (std::vector<std::string>{
                  "capture stop", "filter - 10.88.0.1 handle 2", "capture start 0",
                  "filter + 10.88.0.2 on 10.88.0.1", "filter + 10.88.0.9 on 10.88.0.1",
                  "save ipfilter.txt", "save [ProgramData]", "limiter limits -3.5 7.5",
                  "limiter interval 500 x1", "limiter chat log off", "limiter save [BanGravity]",
                  "limiter version 20080220", "limiter disconnect"}));
    // The new row follows the old line. Its mask is the one the page offers, and the empty comment
    // leaves a tab before the line end.
    EXPECT_EQ(test::readBytes(folder / "ipfilter.txt"),
              std::string(kDenyFile) + "10.88.0.9\t255.255.255.255\t\r\n");
    EXPECT_FALSE(app->logPageSettings().displayLogin);

    // CloseInterval is saved with the sheet; the log page's switch at the application's exit.
    const Profile ini(folder / "Avmoni.ini");
    // 2 seconds typed on the page become 2000 in the file; the fallback of 0 makes a missing key
    // fail.
    EXPECT_EQ(ini.getInt("AvmoniDlg", "CloseInterval", 0), 2000);
    window.reset();
    app->shutDown();
    EXPECT_EQ(ini.getInt("AvmoniDlg", "CloseInterval", 0), 2000);
    // The fallback is 1, so the 0 must really have been written.
    EXPECT_EQ(ini.getInt("ProgramData", "DisplayLogin", 1), 0);
}

} // namespace
} // namespace av

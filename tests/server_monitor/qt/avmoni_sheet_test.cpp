// The pages of Avmoni's settings sheet and their rules, on the sheet as the main window opens
// it, with the values a test fills in.

#include "server_monitor/qt/avmoni_sheet.h"

#include "capture/core/raw_address.h"
#include "game_interface/qt/wine_page.h"
#include "packlist/qt/packlist_page.h"
#include "server_monitor/denylist/qt/ipfilter_page.h"
#include "server_monitor/glimiter/qt/glimit_page.h"
#include "server_monitor/settings/qt/bootconf_page.h"
#include "server_monitor/status/qt/status_settings_page.h"
#include "server_monitor/supervision/qt/schedule_page.h"
#include "server_monitor/supervision/qt/server_host_page.h"
#include "sheet/qt/interface_address_combo.h"
#include "sheet/qt/ip_address_ctrl.h"
#include "tests/common/temp_folder.h"
#include "tests/packlist/game_folder.h"
#include "tests/support/modal_answers.h"
#include "tests/support/time_zone.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace av {
namespace {

using avmoni::SheetValues;

// The order matters, because the stored interface number is an index into it: 0 is the fallback, 1
// the choice in filledValues(), and 2 the loopback address the page refuses.
const std::vector<std::uint32_t> kTable{rawAddress(10, 88, 0, 1), rawAddress(10, 88, 1, 1),
                                        rawAddress(127, 0, 0, 1)};

// Builds a new but equal set of values on each call, so a test can change its copy and still
// compare the result with a second call.
SheetValues filledValues() {
    SheetValues v;
    // The two sets of defaults come first; the single fields set further down would be lost if
    // they were assigned later.
    v.serverHost = avmoni::defaultServerHostSettings();
    v.status = avmoni::defaultStatusSettings();
    v.bootconf.folderPath = "/srv/aviora";
    v.bootconf.handleName = "host";
    v.bootconf.exeType = 2;
    v.bootconf.interfaceNumber = 1;
    v.bootconf.port = 7915;
    v.bootconf.closeIntervalSeconds = 0.8;
    v.bootconf.chatLog = true;
    v.bootconf.displayJoin = false;
    // Stored lines end in CR LF. The page shows them with a plain line feed and has to restore the
    // stored form.
    v.schedule.restartTimes = "5:00\r\n17:30\r\n";
    v.schedule.rebootAtInterval = true;
    v.schedule.rebootMinutes = 600;
    v.packFile = "Packlist.txt";
    v.denyList = {{"10.88.0.2", "255.255.255.255", "\x82\xA0"}, // a Shift-JIS user name
                  {"10.77.0.0", "255.255.0.0", "lan"}};
    // The lower limit is stored as a negative number, though its page shows it without the sign.
    v.glimit = {true, -3.5, 7.5, 500, 20080220};
    v.serverHost.crashLoopRestarts = 4;
    v.serverHost.countdownText = "restart in %t";
    v.status.listen = "9100";
    v.wine = {"/opt/wine/bin/wine", "/srv/prefix"};
    v.watchList = {"Pilot01", "10.99.0.0/16"};
    v.watchListAvailable = true;
    return v;
}

// The message answers are declared before the sheet, so they are still there while the sheet is
// destroyed.
struct SettingsSheet : ::testing::Test {
    test::MessageBoxAnswers messages;
    std::unique_ptr<CAvmoniSheet> sheet;

    // A test may open several sheets in turn. The new one replaces the old, so references to an
    // earlier sheet or its pages must not be used after the next call.
    CAvmoniSheet& open(const SheetValues& values = filledValues(),
                       const std::vector<std::uint32_t>& table = kTable) {
        sheet = std::make_unique<CAvmoniSheet>(values, table);
        sheet->show();
        sheet->activateWindow();
        // The tests check which field has the focus and send keys, which needs an active window.
        EXPECT_TRUE(QTest::qWaitForWindowActive(sheet.get()));
        return *sheet;
    }
    // Shows every page once, as a user looking through the sheet would.
    void visitAll() {
        for (int i = 0; i < sheet->PageCount(); ++i)
            ASSERT_TRUE(sheet->SetActivePage(i));
    }
    // Gives an empty string when fewer boxes were shown, so a missing message fails a comparison
    // instead of reading past the end.
    std::string message(std::size_t i = 0) const {
        return i < messages.texts.size() ? messages.texts[i].toStdString() : std::string();
    }
};

TEST_F(SettingsSheet, HasItsPagesInOrderAndOkWithoutAChangeGivesBackWhatItWasFilledWith) {
    CAvmoniSheet& s = open();
    EXPECT_EQ(s.windowTitle().toStdString(), "設定");
    std::vector<std::string> tabs;
    for (int i = 0; i < s.Tabs().count(); ++i)
        tabs.push_back(s.Tabs().tabText(i).toStdString());
    EXPECT_EQ(tabs, (std::vector<std::string>{"起動設定", "スケジュール", "機体パックリスト",
                                              "拒否リスト", "G リミッター", "監視の詳細",
                                              "リモート状態", "Wine", "監視リスト"}));
    // A page that was never opened can hand its stored values back untouched, as the deny list
    // test shows. Visiting all of them makes this check cover what the pages themselves read out
    // of their fields.
    visitAll();
    s.OkButton().click();
    EXPECT_EQ(s.result(), QDialog::Accepted);
    // The whole structure is compared, so a line end, a text byte or a sign lost on the way
    // through a page fails here.
    EXPECT_EQ(s.Values(), filledValues());
    EXPECT_TRUE(messages.texts.empty());
}

TEST_F(SettingsSheet, StartUpPageShowsTheValuesAndEnablesTheSecondsWithTheirBox) {
    CBootconfPage& page = open().Bootconf();
    EXPECT_EQ(page.FolderEdit().text().toStdString(), "/srv/aviora");
    EXPECT_EQ(page.HandleEdit().text().toStdString(), "host");
    EXPECT_TRUE(page.ExeTypeButton(2).isChecked());
    EXPECT_EQ(page.ExeTypeButton(3).text().toStdString(), "Console");
    // All three addresses are listed, the loopback one too; it is refused when chosen, not left
    // out.
    EXPECT_EQ(page.AddressList().count(), 3);
    EXPECT_EQ(page.AddressList().currentText().toStdString(), "10.88.1.1");
    EXPECT_EQ(page.PortEdit().text().toStdString(), "7915");
    EXPECT_EQ(page.SecondsEdit().text().toStdString(), "0.8");
    EXPECT_TRUE(page.CheckBox(CBootconfPage::kChatLog).isChecked());
    EXPECT_FALSE(page.CheckBox(CBootconfPage::kDisplayJoin).isChecked());
    EXPECT_EQ(page.CheckBox(CBootconfPage::kCheatCheck).text().toStdString(), "チート警告を表示");
    // The cheat warning box is hidden but still holds its value, so OK can carry it through
    // unseen.
    EXPECT_FALSE(page.CheckBox(CBootconfPage::kCheatCheck).isVisible());
    EXPECT_TRUE(page.CheckBox(CBootconfPage::kCheatCheck).isChecked());

    QCheckBox& close = page.CheckBox(CBootconfPage::kCloseErrorDialog);
    EXPECT_EQ(close.text().toStdString(), "エラーダイアログを自動で閉じる");
    EXPECT_TRUE(page.SecondsEdit().isEnabled());
    // The box starts checked. The first click locks the seconds and the second one opens them
    // again.
    close.click();
    EXPECT_FALSE(page.SecondsEdit().isEnabled());
    close.click();
    EXPECT_TRUE(page.SecondsEdit().isEnabled());
}

TEST_F(SettingsSheet, StartUpPageRefusesAPortOrSecondsOutOfRangeWithTheFieldFocused) {
    // Each case breaks one field and leaves the other valid, so the message and the focus can be
    // traced to that field. 65536 is one above the highest port, and 0.0004 lies under the lowest
    // period of 0.001. An empty or non-numeric text gets its own message without a range.
    const struct {
        const char* port;
        const char* seconds;
        const char* message;
        bool secondsFocused;
    } cases[] = {
        {"65536", "0.8", "Please enter an integer between 0 and 65535.", false},
        {"", "0.8", "Please enter an integer.", false},
        {"7915", "0.0004", "Please enter a number between 0.001 and 2000000.", true},
        {"7915", "2000001", "Please enter a number between 0.001 and 2000000.", true},
        {"7915", "x", "Please enter a number.", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // The message list lasts for the whole test, so it is emptied per case; otherwise
        // message() would return the first case's text.
        messages.texts.clear();
        CAvmoniSheet& s = open();
        // The pages are switched while the fields are still valid, as an invalid page does not let
        // itself be left.
        ASSERT_TRUE(s.SetActivePage(CAvmoniSheet::kGlimitPage));
        ASSERT_TRUE(s.SetActivePage(CAvmoniSheet::kBootconfPage));
        s.Bootconf().PortEdit().setText(c.port);
        s.Bootconf().SecondsEdit().setText(c.seconds);
        s.OkButton().click();
        // A refused OK keeps the sheet open with the typed text for correction.
        EXPECT_TRUE(s.isVisible());
        EXPECT_EQ(message(), c.message);
        EXPECT_EQ(s.focusWidget(),
                  c.secondsFocused ? &s.Bootconf().SecondsEdit() : &s.Bootconf().PortEdit());
    }
    // 0.001 is the shortest period there is.
    CAvmoniSheet& s = open();
    s.Bootconf().SecondsEdit().setText("0.001");
    s.OkButton().click();
    EXPECT_EQ(s.result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(s.Values().bootconf.closeIntervalSeconds, 0.001);
}

TEST_F(SettingsSheet, StartUpPageRefusesTheLoopbackAddressAndFallsBackToTheFirst) {
    CBootconfPage& page = open().Bootconf();
    // Selecting by program does not send Qt's activated signal, which stands for a user's choice,
    // so the test sends it itself.
    page.AddressList().setCurrentIndex(2);
    emit page.AddressList().activated(2);
    EXPECT_EQ(message(), "ループバックIPアドレスは指定できません");
    // The page goes to the first address, not back to the one at index 1 that was shown before.
    EXPECT_EQ(page.AddressList().currentText().toStdString(), "10.88.0.1");
    sheet->OkButton().click();
    EXPECT_EQ(sheet->Values().bootconf.interfaceNumber, 0);
}

TEST_F(SettingsSheet, StartUpPageWithoutALocalAddressOrAStoredChoiceBeyondTheList) {
    // With an empty table the list holds one placeholder row, and OK turns the stored 1 into 0.
    CBootconfPage& none = open(filledValues(), {}).Bootconf();
    ASSERT_EQ(none.AddressList().count(), 1);
    EXPECT_EQ(none.AddressList().currentText().toStdString(), "IP address not found");
    sheet->OkButton().click();
    EXPECT_EQ(sheet->Values().bootconf.interfaceNumber, 0);

    // Stored 3 where the table now has two addresses: the first is shown and, after OK, taken.
    SheetValues stored = filledValues();
    stored.bootconf.interfaceNumber = 3;
    // Index 3 does not exist in a table of two. This second open() also ends the first sheet, so
    // "none" is no longer usable from here.
    CBootconfPage& gone = open(stored, {kTable[0], kTable[1]}).Bootconf();
    EXPECT_EQ(gone.AddressList().currentText().toStdString(), "10.88.0.1");
    sheet->OkButton().click();
    EXPECT_EQ(sheet->Values().bootconf.interfaceNumber, 0);
}

TEST_F(SettingsSheet, StartUpPageTakesItsEditsAtOk) {
    CBootconfPage& page = open().Bootconf();
    page.FolderEdit().setText("/games/aviora");
    page.HandleEdit().setText("server2");
    page.ExeTypeButton(3).click();
    page.PortEdit().setText("8000");
    page.SecondsEdit().setText("1.5");
    // Start-up was off and the login display on, so one click on each gives the opposite values
    // below.
    page.CheckBox(CBootconfPage::kStartUp).click();
    page.CheckBox(CBootconfPage::kDisplayLogin).click();
    sheet->OkButton().click();
    const avmoni::BootconfValues v = sheet->Values().bootconf;
    EXPECT_EQ(v.folderPath, "/games/aviora");
    EXPECT_EQ(v.handleName, "server2");
    EXPECT_EQ(v.exeType, 3);
    EXPECT_EQ(v.port, 8000);
    EXPECT_DOUBLE_EQ(v.closeIntervalSeconds, 1.5);
    EXPECT_TRUE(v.startUp);
    EXPECT_FALSE(v.displayLogin);
    EXPECT_EQ(page.FolderText().toStdString(), "/games/aviora");
}

TEST_F(SettingsSheet, TheFolderButtonBrowsesFromTheTypedFolderAndPutsTheChoiceInTheField) {
    test::TempFolder games;
    std::filesystem::create_directories(games / "aviora");
    CBootconfPage& page = open().Bootconf();
    // The folder is just typed, not yet accepted with OK, and the chooser must start there all the
    // same.
    page.FolderEdit().setText(QString::fromStdString(games.path().string()));
    std::string title, startedIn;
    // Registered before the click, because the button's handler waits until the chooser is closed.
    test::whenShown<QFileDialog>([&](QFileDialog& chooser) {
        title = chooser.windowTitle().toStdString();
        startedIn = chooser.directory().absolutePath().toStdString();
        chooser.setDirectory(QString::fromStdString((games / "aviora").string()));
        // accept() is protected in QFileDialog but public in QDialog. The cast makes the call
        // possible, and as the method is virtual the file dialog's own version still runs.
        static_cast<QDialog&>(chooser).accept();
    });
    page.BrowseButton().click();
    EXPECT_EQ(title, "起動するAVフォルダを選択");
    EXPECT_EQ(std::filesystem::path(startedIn), games.path()); // Qt's separators are '/' everywhere
    EXPECT_EQ(page.FolderEdit().text().toStdString(), (games / "aviora").string());

    // A cancelled chooser leaves the earlier choice in the field.
    test::whenShown<QFileDialog>([](QFileDialog& chooser) { chooser.reject(); });
    page.BrowseButton().click();
    EXPECT_EQ(page.FolderEdit().text().toStdString(), (games / "aviora").string());
}

TEST_F(SettingsSheet, SchedulePageShowsLinesAndMinutesAndEnablesEachPeriodWithItsBox) {
    CAvmoniSheet& s = open();
    ASSERT_TRUE(s.SetActivePage(CAvmoniSheet::kSchedulePage));
    CSchedulePage& page = s.Schedule();
    EXPECT_EQ(page.RestartTimes().toPlainText().toStdString(), "5:00\n17:30\n");
    EXPECT_EQ(page.MinutesEdit(CSchedulePage::kReboot).text().toStdString(), "600");
    EXPECT_TRUE(page.MinutesEdit(CSchedulePage::kReboot).isEnabled());
    EXPECT_FALSE(page.MinutesEdit(CSchedulePage::kEndurance).isEnabled());
    // Endurance was off; its box unlocks its own minutes.
    page.EventBox(CSchedulePage::kEndurance).click();
    EXPECT_TRUE(page.MinutesEdit(CSchedulePage::kEndurance).isEnabled());

    // A period of 0 minutes keeps the page open; in a field switched off it is not taken.
    page.MinutesEdit(CSchedulePage::kReboot).setText("0");
    page.MinutesEdit(CSchedulePage::kAirsupport).setText("0");
    // The check runs on leaving the page as well as at OK, so the page change is refused.
    EXPECT_FALSE(s.SetActivePage(CAvmoniSheet::kGlimitPage));
    EXPECT_EQ(message(), "Please enter an integer between 1 and 2147483647.");
    // One message for two fields with 0: the reboot period is switched on and checked, the
    // airsupport period is switched off and skipped.
    EXPECT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(s.focusWidget(), &page.MinutesEdit(CSchedulePage::kReboot));

    page.MinutesEdit(CSchedulePage::kReboot).setText("15");
    page.MinutesEdit(CSchedulePage::kEndurance).setText("30");
    page.ResetTimes().setPlainText("6:00\n18:30");
    s.OkButton().click();
    const avmoni::ScheduleValues v = s.Values().schedule;
    // The page's line feed becomes CR LF, and no line end is added after the last line, as none
    // was typed.
    EXPECT_EQ(v.resetTimes, "6:00\r\n18:30");
    EXPECT_EQ(v.restartTimes, "5:00\r\n17:30\r\n");
    EXPECT_TRUE(v.endurance);
    EXPECT_EQ(v.enduranceMinutes, 30);
    EXPECT_EQ(v.rebootMinutes, 15);
    // The 5 comes from the values the sheet was filled with; the 0 typed into the locked field is
    // dropped.
    EXPECT_EQ(v.airsupportMinutes, 5);
}

TEST_F(SettingsSheet, PackListPageBuildsFromTheTypedFolderWithOkAndCancelDisabled) {
    test::GameFolder game;
    // The smallest game folder that builds: one aircraft file with its name and one list that
    // refers to it. The pack takes its name from the list's file name, air_jets.
    game.add("aircraft/f16.dat", "IDENTIFY \"F-16C\"\r\n");
    game.add("aircraft/air_jets.lst", "aircraft/f16.dat x\r\n");
    test::TempFolder out;
    const std::string output = (out / "built.txt").string();

    CAvmoniSheet& s = open();
    ASSERT_TRUE(s.SetActivePage(CAvmoniSheet::kPacklistPage));
    CPacklistPage& page = s.Packlist();
    EXPECT_EQ(page.packFile().toStdString(), "Packlist.txt");

    // The start-up page's folder as typed, not yet saved: here one without aircraft.
    s.Bootconf().FolderEdit().setText(QString::fromStdString(out.path().string()));
    // Fails before any chooser opens, since the folder has no aircraft; its message is number 0,
    // so those of the successful build are 1 and 2.
    page.OnBuild();
    EXPECT_EQ(message(), "aircraftフォルダが見つかりません");

    std::vector<bool> okWhileBuilding;
    // Notes on each change whether either button is enabled. The expected pair is false at the
    // start and true at the end, so both must be locked during the build and free after it.
    QObject::connect(&page, &CPacklistPage::buildingChanged, [&](bool) {
        okWhileBuilding.push_back(s.OkButton().isEnabled() || s.CancelButton().isEnabled());
    });
    s.Bootconf().FolderEdit().setText(QString::fromStdString(game.path().string()));
    // Set up before the build, which asks for the output file through this chooser.
    test::whenShown<QFileDialog>([&](QFileDialog& chooser) {
        chooser.selectFile(QString::fromStdString(output));
        static_cast<QDialog&>(chooser).accept();
    });
    // The output is new: its creation is agreed to, then the question at the end answered OK.
    messages.next = {QMessageBox::Yes, QMessageBox::Ok};
    page.OnBuild();
    // OnBuild returns before the work is done, so the test runs the event loop until the page
    // reports the end, for 10 seconds at most.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !page.isBuilding(); }, 10000));
    EXPECT_EQ(okWhileBuilding, (std::vector<bool>{false, true}));
    EXPECT_EQ(test::readBytes(out / "built.txt"), "\r\nPack=air_jets\r\nF-16C\r\n");
    EXPECT_EQ(message(1), output + " は存在しません。\nファイルを作成しますか?");
    // Asked whether the new list becomes the pack list: answered OK.
    EXPECT_EQ(message(2), "規定のパック名リストに設定しますか?");
    s.OkButton().click();
    EXPECT_EQ(s.result(), QDialog::Accepted);
    // The built file replaces Packlist.txt because the last question was answered OK, and it
    // reaches the values with the sheet's own OK.
    EXPECT_EQ(s.Values().packFile, output);
}

// Collects one column of a list from top to bottom; the deny list tests compare rows and their
// order with it.
std::vector<std::string> column(const QTreeWidget& list, int c) {
    std::vector<std::string> out;
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        out.push_back(list.topLevelItem(i)->text(c).toStdString());
    return out;
}

TEST_F(SettingsSheet, DenyListPageHidesInvalidEntriesWhichGoOnlyOnceItWasOpened) {
    SheetValues values = filledValues();
    values.denyList.insert(values.denyList.begin(), {"0.0.0.0", "255.255.255.255", "zero"});
    values.denyList.push_back({"10.0.0.300", "255.0.0.0", "bad"});
    CAvmoniSheet& unopened = open(values);
    // The page was not opened, so all four entries come back, the invalid ones included.
    unopened.OkButton().click();
    EXPECT_EQ(unopened.Values().denyList, values.denyList);

    CAvmoniSheet& s = open(values);
    ASSERT_TRUE(s.SetActivePage(CAvmoniSheet::kIpfilterPage));
    const QTreeWidget& list = s.Ipfilter().List();
    EXPECT_EQ(list.headerItem()->text(0).toStdString(), "IPアドレス");
    EXPECT_EQ(list.headerItem()->text(1).toStdString(), "サブネットマスク");
    EXPECT_EQ(list.headerItem()->text(2).toStdString(), "コメント");
    // Just the two valid entries are shown, in their stored order; after OK the hidden ones are
    // gone from the values.
    EXPECT_EQ(column(list, 0), (std::vector<std::string>{"10.88.0.2", "10.77.0.0"}));
    EXPECT_EQ(column(list, 2), (std::vector<std::string>{"あ", "lan"}));
    s.OkButton().click();
    EXPECT_EQ(s.Values().denyList, filledValues().denyList) << "the user name kept as its bytes";
}

TEST_F(SettingsSheet, DenyListPageAddsARowOnlyWithAMaskOfLeadingOnes) {
    CAvmoniSheet& s = open();
    ASSERT_TRUE(s.SetActivePage(CAvmoniSheet::kIpfilterPage));
    CIpfilterPage& page = s.Ipfilter();
    EXPECT_TRUE(page.AddressField().IsBlank());
    EXPECT_EQ(page.MaskField().Text().toStdString(), "255.255.255.255");

    page.AddressField().SetAddressText("10.99.0.0");
    // This mask has a zero part between ones, so it stands for no prefix length and is refused.
    page.MaskField().SetAddressText("255.255.0.255");
    page.CommentEdit().setText("office");
    page.AddButton().click();
    EXPECT_EQ(message(), "サブネットマスクが不正です");
    // Still the two rows from filledValues().
    EXPECT_EQ(page.List().topLevelItemCount(), 2);
    EXPECT_EQ(page.CommentEdit().text().toStdString(), "office") << "the fields stay for a fix";

    page.MaskField().SetAddressText("255.255.0.0");
    page.CommentEdit().setText("友達");
    page.AddButton().click();
    ASSERT_EQ(page.List().topLevelItemCount(), 3);
    EXPECT_EQ(column(page.List(), 0).back(), "10.99.0.0");
    EXPECT_EQ(column(page.List(), 1).back(), "255.255.0.0");
    EXPECT_EQ(column(page.List(), 2).back(), "友達");
    // A successful add resets the fields for the next entry, with the mask back at a single
    // address.
    EXPECT_TRUE(page.AddressField().IsBlank());
    EXPECT_EQ(page.MaskField().Text().toStdString(), "255.255.255.255");
    EXPECT_TRUE(page.CommentEdit().text().isEmpty());

    // Any prefix length goes, 0.0.0.0 too, and no check for repeats.
    page.MaskField().SetAddressText("0.0.0.0");
    page.AddButton().click();
    EXPECT_EQ(page.List().topLevelItemCount(), 4);
    // The one message is from the refused mask; the later adds asked nothing.
    EXPECT_EQ(messages.texts.size(), 1u);

    s.OkButton().click();
    const std::vector<DenyEntry> taken = s.Values().denyList;
    ASSERT_EQ(taken.size(), 4u);
    // The typed text is in Unicode and has to be turned into the game's encoding, two bytes for
    // each of the two characters.
    EXPECT_EQ(taken[2], (DenyEntry{"10.99.0.0", "255.255.0.0", "\x97\x46\x92\x42"}))
        << "a typed comment is kept as game text (Shift-JIS)";
    EXPECT_EQ(taken[3], (DenyEntry{"0.0.0.0", "0.0.0.0", ""}));
}

TEST_F(SettingsSheet, DenyListPageShowsEachEntrysExpiry) {
    // Expiry times are shown in local time, so the zone is fixed; otherwise the expected text
    // would depend on the machine.
    test::ScopedTimeZone tz("UTC");
    SheetValues values = filledValues();
    values.denyList = {{"10.0.0.1", "255.255.255.255", "timed"},
                       {"10.0.0.2", "255.255.255.255", "forever"}};
    // An expiry is tied to its entry by address and mask. 1203512700 is 13:05:00 on 20 February
    // 2008 in UTC. The second entry has none and shows as unlimited.
    values.denyExpiries = {{{"10.0.0.1", "255.255.255.255"}, 1203512700}};
    CAvmoniSheet& s = open(values);
    ASSERT_TRUE(s.SetActivePage(CAvmoniSheet::kIpfilterPage));
    EXPECT_EQ(column(s.Ipfilter().List(), CIpfilterPage::kExpiryColumn),
              (std::vector<std::string>{"2008-02-20 13:05", "無期限"}));
}

TEST_F(SettingsSheet, DenyListPageCopiesAClickedRowIntoTheFieldsAndDeletesTheSelection) {
    SheetValues values = filledValues();
    values.denyList = {{"10.0.0.1", "255.255.255.255", "a"},
                       {"10.0.0.2", "255.255.255.255", "b"},
                       {"10.0.0.3", "255.255.255.255", "c"},
                       {"10.0.0.4", "255.255.255.255", "d"},
                       {"10.0.0.5", "255.255.255.255", "e"}};
    CAvmoniSheet& s = open(values);
    ASSERT_TRUE(s.SetActivePage(CAvmoniSheet::kIpfilterPage));
    CIpfilterPage& page = s.Ipfilter();
    QTreeWidget& list = page.List();

    // A real click at the row's place on screen, so the page's own handling of clicks is tested
    // rather than a selection by program.
    const QRect second = list.visualItemRect(list.topLevelItem(1));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(page.AddressField().Text().toStdString(), "10.0.0.2");
    EXPECT_EQ(page.CommentEdit().text().toStdString(), "b");
    // Below the last row: a new row starts.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                      QPoint(5, list.viewport()->height() - 3));
    // A click on the empty area clears the fields that the click on row b had filled.
    EXPECT_TRUE(page.AddressField().IsBlank());
    EXPECT_TRUE(page.CommentEdit().text().isEmpty());

    // Rows 2 and 4 (b, d) go; the row now where d stood (e) is selected.
    list.clearSelection();
    list.topLevelItem(1)->setSelected(true);
    list.topLevelItem(3)->setSelected(true);
    // Both rows go in one step. Row e moves from index 4 to index 2, and the selection has to
    // account for the two rows removed above it.
    page.DeleteButton().click();
    EXPECT_EQ(column(list, 0), (std::vector<std::string>{"10.0.0.1", "10.0.0.3", "10.0.0.5"}));
    ASSERT_EQ(list.selectedItems().size(), 1);
    EXPECT_EQ(list.selectedItems()[0]->text(0).toStdString(), "10.0.0.5");
    // The current item must match the selection, because the keyboard works from the current item.
    EXPECT_EQ(list.currentItem(), list.selectedItems()[0]);
    // The focus returns from the button to the list, so that the Delete key can go on from there.
    EXPECT_EQ(s.focusWidget(), &list);

    // The last row deleted with the Delete key: the new last row is selected.
    QTest::keyClick(&list, Qt::Key_Delete);
    EXPECT_EQ(column(list, 0), (std::vector<std::string>{"10.0.0.1", "10.0.0.3"}));
    EXPECT_EQ(list.selectedItems()[0]->text(0).toStdString(), "10.0.0.3");

    // Nothing selected: nothing deleted.
    list.clearSelection();
    // With no selection the button must not fall back on the current row.
    page.DeleteButton().click();
    EXPECT_EQ(list.topLevelItemCount(), 2);
}

TEST_F(SettingsSheet, GLimiterPageShowsTheLowerLimitWithoutItsSignAndEnablesWithItsBox) {
    CAvmoniSheet& s = open();
    ASSERT_TRUE(s.SetActivePage(CAvmoniSheet::kGlimitPage));
    CGlimitPage& page = s.Glimit();
    EXPECT_EQ(page.EnableBox().text().toStdString(), "G リミッターを有効にする");
    // Stored as -3.5; the page drops the sign and puts it back when it takes the value.
    EXPECT_EQ(page.LowerEdit().text().toStdString(), "3.5");
    EXPECT_EQ(page.UpperEdit().text().toStdString(), "7.5");
    EXPECT_EQ(page.IntervalEdit().text().toStdString(), "500");
    EXPECT_EQ(page.VersionEdit().text().toStdString(), "20080220");
    // The limiter was on, so this click locks all four fields and the next one unlocks them.
    page.EnableBox().click();
    for (QLineEdit* edit :
         {&page.LowerEdit(), &page.UpperEdit(), &page.IntervalEdit(), &page.VersionEdit()})
        EXPECT_FALSE(edit->isEnabled());
    page.EnableBox().click();
    EXPECT_TRUE(page.VersionEdit().isEnabled());

    // Just over the upper bound of 300, so OK is refused with the focus on this field.
    page.UpperEdit().setText("300.5");
    s.OkButton().click();
    EXPECT_EQ(message(), "Please enter a number between 0 and 300.");
    EXPECT_EQ(s.focusWidget(), &page.UpperEdit());

    page.LowerEdit().setText("2");
    page.UpperEdit().setText("5");
    // Zero is a valid interval here, unlike the minutes on the schedule page.
    page.IntervalEdit().setText("0");
    s.OkButton().click();
    EXPECT_EQ(s.result(), QDialog::Accepted);
    const avmoni::GlimitValues v = s.Values().glimit;
    EXPECT_EQ(v.lowerLimit, -2) << "negated again; the application makes it -3";
    EXPECT_EQ(v.upperLimit, 5);
    EXPECT_EQ(v.damageInterval, 0u);
}

TEST_F(SettingsSheet, ServerHostPageEnablesEachFieldWithItsBoxAndChecksTheCounts) {
    CAvmoniSheet& s = open();
    ASSERT_TRUE(s.SetActivePage(CAvmoniSheet::kServerHostPage));
    CServerHostPage& page = s.ServerHost();
    EXPECT_TRUE(page.BreakerBox().isChecked());
    // The 4 is set in filledValues(); the 10 minutes come from the default settings.
    EXPECT_EQ(page.RestartsEdit().text().toStdString(), "4");
    EXPECT_EQ(page.MinutesEdit().text().toStdString(), "10");
    EXPECT_EQ(page.CountdownTextEdit().text().toStdString(), "restart in %t");
    // Both boxes start checked. They are switched off to see the fields lock, then on again, so
    // that the count is checked at the OK below.
    page.BreakerBox().click();
    page.CountdownBox().click();
    EXPECT_FALSE(page.RestartsEdit().isEnabled());
    EXPECT_FALSE(page.MinutesEdit().isEnabled());
    EXPECT_FALSE(page.CountdownTextEdit().isEnabled());
    page.BreakerBox().click();
    page.CountdownBox().click();

    // One below the lowest allowed count of 1.
    page.RestartsEdit().setText("0");
    s.OkButton().click();
    EXPECT_EQ(message(), "Please enter an integer between 1 and 100.");
    EXPECT_EQ(s.focusWidget(), &page.RestartsEdit());

    page.RestartsEdit().setText("3");
    page.MinutesEdit().setText("2");
    // Switches the countdown off before its text is changed. Unlike a locked period on the
    // schedule page, the text of a locked field is still taken, so it isn't lost while the
    // countdown is off.
    page.CountdownBox().click();
    page.CountdownTextEdit().setText("あと%t");
    s.OkButton().click();
    EXPECT_EQ(s.result(), QDialog::Accepted);
    const avmoni::ServerHostSettings v = s.Values().serverHost;
    EXPECT_EQ(v.crashLoopRestarts, 3);
    EXPECT_EQ(v.crashLoopMinutes, 2);
    EXPECT_FALSE(v.restartCountdown);
    EXPECT_EQ(v.countdownText, "あと%t");
}

TEST_F(SettingsSheet, WinePageShowsAndTakesTheCommandAndThePrefix) {
    CAvmoniSheet& s = open();
    ASSERT_TRUE(s.SetActivePage(CAvmoniSheet::kWinePage));
    CWinePage& page = s.Wine();
    EXPECT_EQ(page.CommandEdit().text().toStdString(), "/opt/wine/bin/wine");
    EXPECT_EQ(page.PrefixEdit().text().toStdString(), "/srv/prefix");
    // Blanks around are dropped; no command at all is Wine on PATH; no prefix is Wine's own.
    page.CommandEdit().setText("   ");
    page.PrefixEdit().setText(" /home/op/.wine-aviora ");
    s.OkButton().click();
    EXPECT_EQ(s.result(), QDialog::Accepted);
    EXPECT_EQ(s.Values().wine, (WineSettings{"wine", "/home/op/.wine-aviora"}));
}

// The countdown text's field counts characters as the settings do: 200 Japanese characters
// fit (600 bytes of UTF-8), a 201st does not, and neither does a 201st of another plane.
TEST_F(SettingsSheet, ServerHostPageTakesTheCountdownTextsCharactersUpToTheBound) {
    CAvmoniSheet& s = open();
    ASSERT_TRUE(s.SetActivePage(CAvmoniSheet::kServerHostPage));
    QLineEdit& edit = s.ServerHost().CountdownTextEdit();
    // Each of these characters is one UTF-16 unit in a QString, so length and character count
    // agree here; they differ in the last two cases.
    const QString kanji200 = QString::fromUtf8("再").repeated(200);
    // The third case has 200 characters but 201 UTF-16 units, as the last character takes two. It
    // must fit, so a limit on the QString's length would be wrong.
    const struct {
        const char* name;
        QString typed;
        bool fits;
    } cases[] = {
        {"200 Japanese characters", kanji200, true},
        {"201 Japanese characters", kanji200 + QString::fromUtf8("再"), false},
        {"199 and one beyond the basic plane", kanji200.left(199) + QString::fromUtf8("𠮷"), true},
        {"200 and one beyond the basic plane", kanji200 + QString::fromUtf8("𠮷"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // validate() takes the text and the position by reference and may change them, so it gets
        // a copy.
        QString typed = c.typed;
        int position = 0;
        // Anything other than Acceptable counts as not fitting, an intermediate result included.
        EXPECT_EQ(edit.validator()->validate(typed, position) == QValidator::Acceptable, c.fits);
    }
}

// The status page turns away a listen text that is not one, an address other than loopback
// without a token, and a webhook that is not an http or https URL, each with its field focused.
TEST_F(SettingsSheet, StatusPageChecksTheAddressTokenAndWebhook) {
    CAvmoniSheet& s = open();
    ASSERT_TRUE(s.SetActivePage(CAvmoniSheet::kStatusPage));
    CStatusSettingsPage& page = s.Status();
    EXPECT_EQ(page.ListenEdit().text().toStdString(), "9100");
    // The last member points to the page's getter for the field that should get the focus. In each
    // case one field is wrong: a port above 65535, an address open to other machines without a
    // token, and a webhook with another scheme. The third case goes back to a plain port so that
    // just the webhook can fail.
    const struct {
        const char* listen;
        const char* token;
        const char* webhook;
        std::string_view message;
        QLineEdit& (CStatusSettingsPage::*field)() const;
    } refused[] = {
        {"99999", "", "", kStatusListenRefused, &CStatusSettingsPage::ListenEdit},
        {"0.0.0.0:9100", "", "", kStatusTokenRequired, &CStatusSettingsPage::TokenEdit},
        {"9100", "", "ftp://x", kStatusWebhookRefused, &CStatusSettingsPage::WebhookEdit},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.listen);
        messages.texts.clear();
        page.ListenEdit().setText(c.listen);
        page.TokenEdit().setText(c.token);
        page.WebhookEdit().setText(c.webhook);
        s.OkButton().click();
        EXPECT_EQ(message(), c.message);
        // Calls the getter named in the case on this page and compares the address of the field it
        // returns.
        EXPECT_EQ(s.focusWidget(), &(page.*c.field)());
    }
    // The address refused above without a token is now accepted with one, and the blanks around it
    // are dropped from the stored value.
    page.ListenEdit().setText(" 0.0.0.0:9100 ");
    page.TokenEdit().setText("tok");
    page.WebhookEdit().setText("http://127.0.0.1:9/hook");
    s.OkButton().click();
    EXPECT_EQ(s.result(), QDialog::Accepted);
    const avmoni::StatusSettings v = s.Values().status;
    EXPECT_EQ(v.listen, "0.0.0.0:9100");
    EXPECT_EQ(v.token, "tok");
    EXPECT_EQ(v.webhook, "http://127.0.0.1:9/hook");
}

} // namespace
} // namespace av

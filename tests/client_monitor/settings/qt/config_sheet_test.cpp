// Avclnt's settings sheet: its pages in order, their fields filled from the values and taken
// back on OK, the port's range, the address list's rules, the file dialogs and "♪", and the
// pack list page's hold on OK and Cancel. The sheet opened from the main window's menu is
// tested with the window (tests/client_monitor/qt/settings_menu_test.cpp).
#include "client_monitor/settings/qt/config_sheet.h"
#include "game_interface/qt/wine_page.h"

#include "capture/core/raw_address.h"
#include "client_monitor/settings/qt/action_page.h"
#include "client_monitor/game_launch/core/platform_command_line_rules.h"
#include "client_monitor/settings/qt/boot_page.h"
#include "client_monitor/settings/qt/config_sheet_dialogs.h"
#include "client_monitor/settings/qt/monitor_page.h"
#include "client_monitor/settings/qt/view_page.h"
#include "packlist/qt/packlist_page.h"
#include "sheet/qt/interface_address_combo.h"
#include "tests/client_monitor/sounds/qt/recording_sound_player.h"
#include "tests/packlist/qt/scripted_dialogs.h"
#include "tests/support/modal_answers.h"

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace av {
namespace {

using Page = CConfigSheet::PageIndex;

const std::vector<std::uint32_t> kTable{rawAddress(10, 0, 0, 2), rawAddress(192, 168, 1, 5),
                                        rawAddress(127, 0, 0, 1)};

// The file dialogs answered by the test, each question recorded.
class ScriptedSheetDialogs : public ConfigSheetDialogs {
public:
    QString program, game, sound; // the answers; empty: cancelled
    std::vector<QString> asked;

    // The question is recorded before the answer is returned, so a cancelled dialog also leaves
    // its entry in `asked`.
    QString chooseStartupProgram(QWidget*) override {
        asked.push_back(QStringLiteral("program"));
        return program;
    }
    // The start folder becomes part of the recorded text, which lets a test check the folder the
    // page passed on.
    QString chooseGameExecutable(QWidget*, const QString& startFolder) override {
        asked.push_back(QStringLiteral("game in ") + startFolder);
        return game;
    }
    QString chooseSoundFile(QWidget*) override {
        asked.push_back(QStringLiteral("sound"));
        return sound;
    }
};

avclnt::SheetValues filledValues() {
    avclnt::SheetValues v;
    v.useIP = 1;
    v.port = 7915;
    v.checksum = true;
    v.startUp = true;
    v.commnadStart = "/usr/bin/voice --quiet";
    v.playerList.overG = "x.wav";
    v.baseDir = "/home/pilot/AVIORA";
    v.baseExe = "/simcore.exe";
    v.packFile = "Packlist.txt";
    return v;
}

// Opens a real sheet before each test and scripts everything that would wait for a user: file
// dialogs, message boxes and sounds. Tests drive the sheet through its page accessors and compare
// `Values()` with `filled`, which keeps the starting values.
class ConfigSheetTest : public ::testing::Test {
protected:
    // Both parameters need defaults, because TEST_F creates its fixture without arguments.
    explicit ConfigSheetTest(avclnt::SheetValues values = filledValues(),
                             std::vector<std::uint32_t> table = kTable)
        : filled(std::move(values)), addresses(std::move(table)) {
        ConfigSheetContext context;
        context.interfaceAddresses = addresses;
        context.sounds = &sounds;
        context.gameBrowseFolder = QStringLiteral("/home/pilot");
        context.dialogs = dialogs;
        context.packlistDialogs = std::make_shared<test::ScriptedDialogs>();
        sheet = std::make_unique<CConfigSheet>(filled, context);
        sheet->show();
        sheet->activateWindow();
        // EXPECT, because a fatal assertion returns from its function and cannot be used in a
        // constructor. If the window does not become active, the failure is recorded and the test
        // body still runs.
        EXPECT_TRUE(QTest::qWaitForWindowActive(sheet.get()));
    }

    // Shows every page, as a user looking through them does.
    void openEveryPage() {
        // Walking backwards ends on the first page. A failed ASSERT leaves only this helper, not
        // the test that called it.
        for (int i = sheet->PageCount() - 1; i >= 0; --i)
            ASSERT_TRUE(sheet->SetActivePage(i));
    }

    avclnt::SheetValues filled;
    std::vector<std::uint32_t> addresses;
    test::RecordingSoundPlayer sounds;
    std::shared_ptr<ScriptedSheetDialogs> dialogs = std::make_shared<ScriptedSheetDialogs>();
    test::MessageBoxAnswers messages;
    // Declared last so that it is destroyed first: the sheet was given a pointer to `sounds`,
    // which has to outlive it.
    std::unique_ptr<CConfigSheet> sheet;
};

TEST_F(ConfigSheetTest, SixPagesInOrderWithOkAndCancelOnly) {
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("設定"));
    ASSERT_EQ(sheet->PageCount(), 6);
    const char* captions[] = {"モニター設定", "起動設定",         "表示設定",
                              "フォルダパス", "機体パックリスト", "Wine"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(sheet->Tabs().tabText(i).toStdString(), captions[i]);
    // Ties the index constants to the pages themselves, so reordering the pages without the
    // constants fails here.
    EXPECT_EQ(sheet->Page(Page::kPacklistPage), &sheet->Packlist());
    EXPECT_EQ(sheet->Page(Page::kWinePage), &sheet->Wine());
    // Exactly two buttons, so neither Apply nor Help is offered.
    EXPECT_EQ(sheet->findChild<QDialogButtonBox*>()->buttons().size(), 2);
    EXPECT_EQ(sheet->ActiveIndex(), Page::kMonitorPage);
}

// Reads the fields of pages that have not been opened yet: they have to be filled when the sheet
// is created, not when a page is first shown.
TEST_F(ConfigSheetTest, PagesShowTheValuesTheyWereFilledWith) {
    CMonitorPage& m = sheet->Monitor();
    EXPECT_EQ(m.AddressList().count(), 3);
    EXPECT_EQ(m.AddressList().currentText(), QStringLiteral("192.168.1.5"));
    EXPECT_EQ(m.PortEdit().text(), QStringLiteral("7915"));
    EXPECT_TRUE(m.ChecksumBox().isChecked());
    CBootPage& b = sheet->Boot();
    EXPECT_TRUE(b.CheckBox(CBootPage::kStartUp).isChecked());
    EXPECT_FALSE(b.CheckBox(CBootPage::kChatLog).isChecked());
    EXPECT_EQ(b.CheckBox(CBootPage::kTrayMinimize).text(),
              QStringLiteral("最小化時にタスクトレイに格納 (次回起動時から有効)"));
    EXPECT_EQ(b.CommandEdit().text(), QStringLiteral("/usr/bin/voice --quiet"));
    EXPECT_TRUE(sheet->View().CheckBox(CViewPage::kDisplaySelf).isChecked());
    EXPECT_FALSE(sheet->View().CheckBox(CViewPage::kTopMost).isChecked());
    // The one field shows `baseDir` and `baseExe` joined; OK splits the text again.
    EXPECT_EQ(sheet->Action().GamePathEdit().text(),
              QStringLiteral("/home/pilot/AVIORA/simcore.exe"));
    EXPECT_EQ(sheet->Packlist().packFile(), QStringLiteral("Packlist.txt"));
}

TEST_F(ConfigSheetTest, OkTakesEveryPageBack) {
    // Needed before the edits: OK takes nothing from a page that was never shown, so without this
    // the changes outside the monitor page would be lost.
    openEveryPage();
    sheet->Monitor().AddressList().setCurrentIndex(0);
    // 65535 is the highest port accepted; 65536 is refused in the port test below.
    sheet->Monitor().PortEdit().setText(QStringLiteral("65535"));
    sheet->Monitor().ChecksumBox().setChecked(false);
    sheet->Boot().CheckBox(CBootPage::kStartUp).setChecked(false);
    sheet->Boot().CheckBox(CBootPage::kStartChat).setChecked(true);
    sheet->Boot().CheckBox(CBootPage::kChatLog).setChecked(true);
    sheet->Boot().CheckBox(CBootPage::kTrayMinimize).setChecked(true);
    sheet->Boot().CheckBox(CBootPage::kCloseError).setChecked(true);
    sheet->Boot().CommandEdit().setText(QStringLiteral("/usr/bin/other"));
    sheet->View().CheckBox(CViewPage::kDisplaySelf).setChecked(false);
    sheet->View().CheckBox(CViewPage::kSortIcon).setChecked(true);
    sheet->View().CheckBox(CViewPage::kTopMost).setChecked(true);
    sheet->View().CheckBox(CViewPage::kShowMaxGravity).setChecked(true);
    sheet->Action().GamePathEdit().setText(QStringLiteral("/games/sim/simcoreo.exe"));
    sheet->Action().SoundBox().setChecked(true);
    sheet->Action().SoundFileEdit().setText(QStringLiteral("login.wav"));
    sheet->Packlist().setPackFile(QStringLiteral("mine.txt"));
    sheet->OkButton().click();
    ASSERT_EQ(sheet->result(), QDialog::Accepted);

    // Starting from a copy of the filled values means that a field OK should leave alone, such as
    // `overG` with "x.wav", is compared as well.
    avclnt::SheetValues expected = filled;
    expected.useIP = 0;
    expected.port = 65535;
    expected.checksum = false;
    expected.startUp = false;
    expected.startChat = true;
    expected.chatLog = true;
    expected.trayMinimize = true;
    expected.closeError = true;
    expected.commnadStart = "/usr/bin/other";
    expected.playerList.displaySelf = false;
    expected.playerList.sortIcon = true;
    expected.topMost = true;
    expected.playerList.showMaxGravity = true;
    // The path is cut at its last separator: "/games/sim/simcoreo.exe" gives "/games/sim" and
    // "/simcoreo.exe", the name keeping its slash.
    expected.baseDir = "/games/sim";
    expected.baseExe = "/simcoreo.exe";
    expected.playerList.sound = true;
    expected.playerList.soundFile = "login.wav";
    expected.packFile = "mine.txt";
    EXPECT_EQ(sheet->Values(), expected);
}

TEST_F(ConfigSheetTest, PagesNeverShownKeepTheirValues) {
    // The action page stays unopened here. Were its text taken, a path without a separator would
    // give "." and "/never taken", and the comparison with `filled` would fail.
    sheet->Action().GamePathEdit().setText(QStringLiteral("never taken"));
    sheet->OkButton().click();
    ASSERT_EQ(sheet->result(), QDialog::Accepted);
    EXPECT_EQ(sheet->Values(), filled);
}

TEST_F(ConfigSheetTest, APortOutOfRangeKeepsTheSheetOpenOnTheMonitorPage) {
    // One past the limit, then a number too large even for 64 bits, then no number at all. The
    // huge one must be reported as out of range and must not wrap round to a port that looks
    // valid.
    for (const char* bad : {"65536", "99999999999999999999", ""}) {
        sheet->Monitor().PortEdit().setText(QString::fromUtf8(bad));
        // Leaving the page runs the same check as OK, so each bad value is refused twice and shows
        // two messages.
        EXPECT_FALSE(sheet->SetActivePage(Page::kViewPage)) << bad;
        sheet->OkButton().click();
        EXPECT_TRUE(sheet->isVisible()) << bad;
        EXPECT_EQ(sheet->ActiveIndex(), Page::kMonitorPage);
        EXPECT_EQ(sheet->focusWidget(), &sheet->Monitor().PortEdit());
    }
    // Three values with two messages each: 0 and 1 belong to "65536", 2 and 3 to the huge number,
    // 4 and 5 to the empty field, which has its own wording. ASSERT, because the lines below index
    // into the list.
    ASSERT_EQ(messages.texts.size(), 6u);
    EXPECT_EQ(messages.texts[0], QStringLiteral("Please enter an integer between 0 and 65535."));
    EXPECT_EQ(messages.texts[3], QStringLiteral("Please enter an integer between 0 and 65535."));
    EXPECT_EQ(messages.texts[5], QStringLiteral("Please enter an integer."));
    // Only digits can be typed.
    sheet->Monitor().PortEdit().clear();
    // The minus sign and the "x" are dropped as they are typed, leaving "79", which OK then
    // accepts.
    QTest::keyClicks(&sheet->Monitor().PortEdit(), QStringLiteral("-7x9"));
    EXPECT_EQ(sheet->Monitor().PortEdit().text(), QStringLiteral("79"));
    sheet->OkButton().click();
    EXPECT_EQ(sheet->result(), QDialog::Accepted);
    EXPECT_EQ(sheet->Values().port, 79);
}

TEST_F(ConfigSheetTest, TheLoopbackAddressIsRefusedAndTheFirstTaken) {
    CInterfaceAddressCombo& list = sheet->Monitor().AddressList();
    list.setCurrentIndex(2);
    // Qt emits `activated` only for a choice made by the user, not for `setCurrentIndex`, so the
    // test sends it itself to set off the refusal.
    emit list.activated(2);
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0], QStringLiteral("ループバックIPアドレスは指定できません"));
    // The refused choice falls back to the first entry, not to index 1, which was selected when
    // the sheet opened.
    EXPECT_EQ(list.currentIndex(), 0);
    sheet->OkButton().click();
    EXPECT_EQ(sheet->Values().useIP, 0);
}

TEST(ConfigSheetAddresses, AtMostEightAddressesAndTheFirstForAnIndexBeyondThem) {
    std::vector<std::uint32_t> ten;
    for (std::uint8_t i = 1; i <= 10; ++i)
        ten.push_back(rawAddress(10, 0, 0, i));
    const struct {
        std::vector<std::uint32_t> table;
        int useIP;
        int count;
        QString selected;
    } cases[] = {
        {ten, 7, 8, QStringLiteral("10.0.0.8")},
        {ten, 8, 8, QStringLiteral("10.0.0.1")},
        {kTable, 5, 3, QStringLiteral("10.0.0.2")},
        {kTable, -1, 3, QStringLiteral("10.0.0.2")},
        {{}, 0, 1, QStringLiteral("IP address not found")},
    };
    for (const auto& c : cases) {
        avclnt::SheetValues values;
        values.useIP = c.useIP;
        // The page is used without a sheet. `OnOK` writes back into `values`, so that object is
        // declared first and outlives the page.
        CMonitorPage page(values, c.table);
        EXPECT_EQ(page.AddressList().count(), c.count) << c.useIP;
        EXPECT_EQ(page.AddressList().currentText(), c.selected) << c.useIP;
        page.OnOK();
        // An index that did not fit is replaced on OK by the one shown, so a `useIP` of 8 comes
        // back as 0.
        EXPECT_EQ(values.useIP, page.AddressList().currentIndex()) << c.useIP;
    }
}

TEST_F(ConfigSheetTest, BrowsingFillsTheFieldsAndCancellingLeavesThem) {
    // The space in the folder name is what makes quoting necessary.
    dialogs->program = QStringLiteral("/opt/my tools/voice");
    sheet->Boot().BrowseButton().click();
    // Quoted by the platform's rules, so the start-up reads it back as one program.
    const QString quoted = platformCommandLineRules() == CommandLineRules::Windows
                               ? QStringLiteral("\"/opt/my tools/voice\"")
                               : QStringLiteral("'/opt/my tools/voice'");
    EXPECT_EQ(sheet->Boot().CommandEdit().text(), quoted);
    // An empty answer means cancelled, and the quoted command from the first choice must survive
    // it.
    dialogs->program.clear();
    sheet->Boot().BrowseButton().click();
    EXPECT_EQ(sheet->Boot().CommandEdit().text(), quoted);

    dialogs->game = QStringLiteral("/srv/games/sim/simcoredx.exe");
    sheet->Action().GameBrowseButton().click();
    EXPECT_EQ(sheet->Action().GamePathEdit().text(),
              QStringLiteral("/srv/games/sim/simcoredx.exe"));
    dialogs->sound = QStringLiteral("/usr/share/sounds/login.wav");
    sheet->Action().SoundBrowseButton().click();
    EXPECT_EQ(sheet->Action().SoundFileEdit().text(),
              QStringLiteral("/usr/share/sounds/login.wav"));
    // "program" appears twice because the cancelled question counts too. The game dialog starts in
    // the folder given through the context.
    EXPECT_EQ(dialogs->asked, (std::vector<QString>{
                                  QStringLiteral("program"), QStringLiteral("program"),
                                  QStringLiteral("game in /home/pilot"), QStringLiteral("sound")}));

    // The browse buttons were clicked on a page not yet shown. It has to be opened once for OK to
    // take its fields, and opening it must not overwrite what browsing filled in.
    ASSERT_TRUE(sheet->SetActivePage(Page::kActionPage));
    sheet->OkButton().click();
    EXPECT_EQ(sheet->Values().baseDir, "/srv/games/sim");
    EXPECT_EQ(sheet->Values().baseExe, "/simcoredx.exe");
    EXPECT_EQ(sheet->Values().playerList.soundFile, "/usr/share/sounds/login.wav");
}

// No OK is involved: each click plays the text in the field at that moment, so the second click
// gets the new name.
TEST_F(ConfigSheetTest, PlayButtonPlaysTheSoundInTheFieldAtOnce) {
    sheet->Action().SoundFileEdit().setText(QStringLiteral("test.wav"));
    sheet->Action().PlayButton().click();
    sheet->Action().SoundFileEdit().setText(QStringLiteral("other.wav"));
    sheet->Action().PlayButton().click();
    EXPECT_EQ(sounds.played, (std::vector<std::string>{"test.wav", "other.wav"}));
    EXPECT_EQ(sheet->Action().PlayButton().text(), QStringLiteral("♪"));
}

TEST_F(ConfigSheetTest, WhileAPackListIsBuiltNothingClosesTheSheet) {
    // The test emits the page's signal itself, so no pack list is really built.
    emit sheet->Packlist().buildingChanged(true);
    EXPECT_FALSE(sheet->OkCancelEnabled());
    // Escape closes a dialog without using its buttons, so disabling OK and Cancel alone would not
    // hold the sheet open.
    QTest::keyClick(sheet.get(), Qt::Key_Escape);
    EXPECT_TRUE(sheet->isVisible());
    emit sheet->Packlist().buildingChanged(false);
    EXPECT_TRUE(sheet->OkCancelEnabled());
    sheet->CancelButton().click();
    EXPECT_EQ(sheet->result(), QDialog::Rejected);
}

// The dialogs are only built and inspected, never run. The start-up program dialog preselects all
// files and sets no suffix, while the other two preselect their own type and add its suffix.
TEST(ConfigSheetDialogs, TitlesFiltersAndStartingFolders) {
    const struct {
        std::unique_ptr<QFileDialog> dialog;
        QString title;
        QStringList filters;
        QString selectedFilter;
        QString suffix;
        QString folder;
    } cases[] = {
        {makeStartupProgramDialog(nullptr),
         QStringLiteral("exeファイルを選択"),
         {QStringLiteral("exeファイル(*.exe)"), QStringLiteral("すべてのファイル(*)")},
         QStringLiteral("すべてのファイル(*)"),
         QString(),
         QDir::currentPath()},
        {makeGameExecutableDialog(nullptr, QDir::tempPath()),
         QStringLiteral("simcore (simcoer) を選択"),
         {QStringLiteral("exeファイル(*.exe)"), QStringLiteral("すべてのファイル(*)")},
         QStringLiteral("exeファイル(*.exe)"),
         QStringLiteral("exe"),
         QDir::tempPath()},
        {makeSoundFileDialog(nullptr),
         QStringLiteral("WAVEファイルを選択"),
         {QStringLiteral("wavファイル(*.wav)"), QStringLiteral("すべてのファイル(*)")},
         QStringLiteral("wavファイル(*.wav)"),
         QStringLiteral("wav"),
         QDir(QStringLiteral("/usr/share/sounds")).exists() ? QStringLiteral("/usr/share/sounds")
                                                            : QDir::currentPath()},
    };
    // By reference, since each case owns its dialog through a `unique_ptr` and cannot be copied.
    for (const auto& c : cases) {
        QFileDialog& d = *c.dialog;
        EXPECT_EQ(d.windowTitle(), c.title);
        EXPECT_EQ(d.nameFilters(), c.filters) << c.title.toStdString();
        EXPECT_EQ(d.selectedNameFilter(), c.selectedFilter) << c.title.toStdString();
        EXPECT_EQ(d.defaultSuffix(), c.suffix) << c.title.toStdString();
        // Both sides are made absolute before comparing. The sound dialog's expected folder
        // depends on whether the machine has /usr/share/sounds.
        EXPECT_EQ(d.directory().absolutePath(), QDir(c.folder).absolutePath());
        EXPECT_EQ(d.fileMode(), QFileDialog::ExistingFile);
        EXPECT_EQ(d.acceptMode(), QFileDialog::AcceptOpen);
    }
}

} // namespace
} // namespace av

// The game server's commands in the main window's menus and the search dialog, over an
// in-memory window system.
#include "server_monitor/supervision/qt/server_commands.h"

#include "capture/core/raw_address.h"
#include "server_monitor/app/cavmoniapp.h"
#include "server_monitor/qt/avmoni_dlg.h"
#include "server_monitor/settings/core/program_data_views.h"
#include "server_monitor/supervision/adapter/server_supervision.h"
#include "server_monitor/supervision/qt/findwindow_dlg.h"
#include "tests/common/temp_folder.h"
#include "tests/server_monitor/fake_game_windows.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace av::test {
namespace {

constexpr std::int64_t kStart = 1'203'512'709;

// The commands with their two modal steps answered by the test.
class TestCommands : public ServerCommands {
public:
    using ServerCommands::ServerCommands;

    int alreadyControlling = 0;
    int dialogsRun = 0;
    // Empty stands for a cancelled dialog, which is how the tests start out.
    std::optional<WindowId> dialogAnswer;

protected:
    void ShowAlreadyControlling() override { ++alreadyControlling; }
    std::optional<WindowId> RunFindDialog() override {
        ++dialogsRun;
        return dialogAnswer;
    }
};

class ServerCommandsTest : public ::testing::Test {
protected:
    // Builds things in the order they depend on each other: the app first, since the supervision
    // takes its error log and the window takes the app, then the commands, which join the window's
    // menus and act on the supervision. The settings are applied before any command can launch a
    // server.
    ServerCommandsTest() {
        AvmoniAppOptions options;
        options.workingFolder = folder.path();
        options.homeFolder = folder.path().string();
        options.localAddresses = LocalAddressList{rawAddress(10, 88, 0, 1), 0, 0, 0};
        options.live = false;
        app = std::make_unique<CAvmoniApp>(clock, options);
        app->startUp();
        // A supervision of the test's own, over the in-memory window system.
        supervision =
            std::make_unique<ServerSupervision>(windows, clock, eventLog, table, app->errorLog());
        avmoni::ProgramData data = app->settings();
        data.folderPath = "/games/AVIORA";
        supervision->applySettings(serverSettingsFrom(data, 800), scheduleSettingsFrom(data));
        window = std::make_unique<CAvmoniDlg>(*app, clock);
        // The window deletes this object, so it must not be put in a smart pointer here.
        commands = new TestCommands(window->ServerMenus(), *supervision);
    }
    // The window goes first, because the commands it owns refer to the supervision. The
    // supervision goes next, as it was given the app's error log. Leaving both to the members' own
    // destruction would be too late, since shutDown() would then run while they still exist.
    ~ServerCommandsTest() override {
        window.reset();
        supervision.reset();
        app->shutDown();
    }

    // Lists a menu from top to bottom with "-" for a separator, so that one comparison checks the
    // texts, their order and the grouping.
    static std::vector<std::string> texts(const QMenu& menu) {
        std::vector<std::string> out;
        for (const QAction* a : menu.actions())
            out.push_back(a->isSeparator() ? "-" : a->text().toStdString());
        return out;
    }

    // The folder and the clock come before the event log because its initialiser uses both.
    TempFolder folder;
    ManualClock clock{kStart, 5000};
    FakeGameWindows windows;
    EventLog eventLog{folder / "Log", clock};
    ConnectionTable table;
    std::unique_ptr<CAvmoniApp> app;
    std::unique_ptr<ServerSupervision> supervision;
    std::unique_ptr<CAvmoniDlg> window;
    TestCommands* commands = nullptr; // owned by the window
};

TEST_F(ServerCommandsTest, TheCommandsJoinTheFileAndSettingsMenus) {
    EXPECT_EQ(texts(window->FileMenu()),
              (std::vector<std::string>{"AV 起動(&B)", "AV 終了(&T)", "ログフォルダを開く(&L)", "-",
                                        "終了(&X)"}));
    EXPECT_EQ(texts(window->SettingsMenu()),
              (std::vector<std::string>{"モニター設定(&M)", "AVウィンドウ検索(&W)"}));
    EXPECT_TRUE(window->SettingsMenu().menuAction()->isVisible());
    // Each action carries its command number as data. The numbers are fixed values here, so
    // renumbering a command fails the test.
    EXPECT_EQ(commands->LaunchAction().data().toInt(), 32779);
    EXPECT_EQ(commands->TerminateAction().data().toInt(), 32780);
    EXPECT_EQ(commands->FindWindowAction().data().toInt(), 32791);
}

TEST_F(ServerCommandsTest, LaunchIsGreyedWhileAServerIsUnderControl) {
    EXPECT_TRUE(commands->LaunchAction().isEnabled());
    commands->LaunchAction().trigger();
    EXPECT_EQ(windows.launches().size(), 1u);
    // Greyed as soon as the launch is made: no window has been added, and no timer has ticked to
    // find one.
    EXPECT_FALSE(commands->LaunchAction().isEnabled());
    commands->TerminateAction().trigger();
    // Available again straight after terminate, without waiting for the timers that carry on the
    // closing.
    EXPECT_TRUE(commands->LaunchAction().isEnabled());
    EXPECT_FALSE(supervision->control().underControl());
}

TEST_F(ServerCommandsTest, FindingAWindowWhileControllingOneIsRefused) {
    commands->LaunchAction().trigger();
    commands->FindWindowAction().trigger();
    EXPECT_EQ(commands->alreadyControlling, 1);
    // The refusal comes before the search dialog opens, not after the user has picked a window.
    EXPECT_EQ(commands->dialogsRun, 0);
}

TEST_F(ServerCommandsTest, TheFoundWindowIsTakenUnderControlOnlyWhenTheDialogSaysSo) {
    // This process wasn't started by the supervision, so the one way to bring it under control is
    // through the dialog.
    const WindowId server = windows.addMainWindow(4242, "AVIORAWINDOW", "AVIORA OpenGL");
    commands->FindWindowAction().trigger(); // cancelled
    EXPECT_EQ(commands->dialogsRun, 1);
    // The server's window exists at this point, but a cancelled dialog must not take it over.
    EXPECT_FALSE(supervision->control().underControl());

    commands->dialogAnswer = server;
    commands->FindWindowAction().trigger();
    EXPECT_TRUE(supervision->control().underControl());
    EXPECT_EQ(supervision->control().gameWindow(), server);
    EXPECT_EQ(supervision->control().exeType(), 0);
    // A server taken over greys the launch just as one launched from here does.
    EXPECT_FALSE(commands->LaunchAction().isEnabled());
}

// The search dialog with its message answered by the test.
class TestFindwindowDlg : public CFindwindowDlg {
public:
    using CFindwindowDlg::CFindwindowDlg;
    int notFound = 0;

protected:
    void ShowNotFound() override { ++notFound; }
};

TEST(FindwindowDlg, TakeControlIsOfferedOnlyAfterASearchThatFoundAWindow) {
    // One answer for each search, in order: nothing, 77, 78, nothing. The lambda doesn't check the
    // end, so a fifth click on the search button needs a fifth entry.
    std::vector<std::optional<WindowId>> answers{std::nullopt, WindowId{77}, WindowId{78},
                                                 std::nullopt};
    std::size_t next = 0;
    TestFindwindowDlg dialog([&] { return answers[next++]; });
    EXPECT_EQ(dialog.windowTitle().toStdString(), "AVウィンドウ検索");
    EXPECT_EQ(dialog.SearchButton().text().toStdString(), "ウィンドウ検索");
    EXPECT_EQ(dialog.TakeControlButton().text().toStdString(), "制御下に置く");
    EXPECT_EQ(dialog.CancelButton().text().toStdString(), "キャンセル");
    // Nothing has been searched for yet, so there is no window to take.
    EXPECT_FALSE(dialog.TakeControlButton().isEnabled());

    dialog.SearchButton().click();
    // A search that finds nothing tells the user, and the button stays disabled.
    EXPECT_EQ(dialog.notFound, 1);
    EXPECT_FALSE(dialog.TakeControlButton().isEnabled());

    dialog.SearchButton().click();
    EXPECT_TRUE(dialog.TakeControlButton().isEnabled());
    EXPECT_EQ(dialog.Found(), WindowId{77});
    dialog.SearchButton().click(); // each search starts afresh
    EXPECT_EQ(dialog.Found(), WindowId{78});

    dialog.SearchButton().click();
    EXPECT_EQ(dialog.notFound, 2);
    // A failed search also drops window 78 from the search before. Otherwise the user could take
    // control of a window that is no longer there.
    EXPECT_EQ(dialog.Found(), std::nullopt);
    EXPECT_FALSE(dialog.TakeControlButton().isEnabled());
}

TEST(FindwindowDlg, TakeControlAcceptsAndCancelRejects) {
    TestFindwindowDlg dialog([] { return std::optional<WindowId>(5); });
    // The search is needed first: the take-control button starts disabled, and click() on a
    // disabled button does nothing. The dialog is never shown or run modally; the clicks alone set
    // its result.
    dialog.SearchButton().click();
    dialog.TakeControlButton().click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    TestFindwindowDlg other([] { return std::optional<WindowId>(5); });
    // Cancelling needs no search beforehand.
    other.CancelButton().click();
    EXPECT_EQ(other.result(), QDialog::Rejected);
}

} // namespace
} // namespace av::test

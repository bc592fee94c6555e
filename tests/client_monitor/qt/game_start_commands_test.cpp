// The game start's commands in the main frame, over a window system held in memory.

#include "client_monitor/qt/game_start_commands.h"

#include "client_monitor/app/cavclntapp.h"
#include "client_monitor/game_launch/qt/server_select_dlg.h"
#include "client_monitor/qt/avclnt_commands.h"
#include "client_monitor/qt/main_frame.h"
#include "client_monitor/sounds/qt/sound_player.h"
#include "tests/client_monitor/app/recording_avclnt_parts.h"
#include "tests/common/temp_folder.h"

#include "tests/support/linux_only.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QTimer>

#include <memory>

namespace av {
namespace {

using test::TempFolder;
using test::writeBytes;

// Stands in for the real player, so that the frame can be built and run without making a sound.
class Silence : public SoundPlayer {
public:
    void play(std::string_view) override {}
};

// Runs the real application and main frame, with only the clock, the sounds and the game's windows
// replaced. A test triggers a menu command, waits for the launch to be recorded and compares the
// argument list.
class GameStartMenu : public ::testing::Test {
protected:
    // The settings file has to be there before the application is made from its folder. The
    // commands are attached before startUp(), so they are in place when the program begins to run.
    // StartUp=0 keeps monitoring out of these tests.
    GameStartMenu() : clock(1'700'000'000) {
        writeBytes(dir / "Avclnt.ini",
                   "[ProgramData]\r\nStartUp=0\r\nBaseDir=/home/me/AVIORA\r\n"
                   "BaseExe=/simcore.exe\r\nPrevServer=Alpha\r\nPrevUser=pilot\r\n"
                   "PrevHost=10.0.0.9\r\nPrevPath=/g/simcore.exe\r\nPrevPort=7916\r\n");
        app = std::make_unique<CAvclntApp>(dir.path(), dir.path().string(), clock, parts);
        frame = std::make_unique<CMainFrame>(*app, clock, sounds, FrameDesktop{false});
        new GameStartCommands(*frame, *app);
        app->startUp();
    }

    // Runs the event loop until enough launches are recorded, and returns false after 10 seconds.
    // Callers assert the result, since launches()[0] would be out of range on an empty list.
    bool waitForLaunches(std::size_t count) {
        return QTest::qWaitFor([&] { return windows.launches().size() >= count; }, 10000);
    }

    TempFolder dir;
    ManualClock clock;
    Silence sounds;
    // The game's windows held in memory, through the application's parts.
    std::shared_ptr<test::RecordingAvclntParts> parts =
        std::make_shared<test::RecordingAvclntParts>();
    // Bound to an object inside parts, so it must stay declared after it. Members are destroyed in
    // reverse order, which also takes the frame down before the application it refers to.
    test::FakeGameWindows& windows = parts->windows;
    std::unique_ptr<CAvclntApp> app;
    std::unique_ptr<CMainFrame> frame;
};

TEST_F(GameStartMenu, QuickConnectStartsTheGameWithThePreviousValues) {
    AV_LINUX_ONLY("the game paths are from the root without a drive");
    QAction* quick = frame->Command(avclnt_ui::kCmdQuickConnect);
    ASSERT_TRUE(quick);
    EXPECT_TRUE(quick->isEnabled());
    EXPECT_TRUE(frame->Command(avclnt_ui::kCmdConnect)->isEnabled());
    quick->trigger();
    ASSERT_TRUE(waitForLaunches(1));
    // The previous user, host and port fill the argument list; the server's name, Alpha, is not
    // passed on.
    EXPECT_EQ(windows.launches()[0].arguments, (ArgumentVector{"/g/simcore.exe", "-client", "pilot",
                                                               "10.0.0.9", "-netport", "7916"}));
}

TEST_F(GameStartMenu, TheProgramsCommandLineStartsTheGameAtOnce) {
    AV_LINUX_ONLY("the game paths are from the root without a drive");
    // BaseDir and BaseExe are joined as they stand, "/home/me/AVIORA" + "/simcore.exe", and
    // replace the previous path. "two words" is quoted in the stored path and comes out as one
    // argument again at the launch.
    frame->RequestCommandLineStart({"-window", "two words"});
    EXPECT_EQ(app->settings().previous.path, "/home/me/AVIORA/simcore.exe -window 'two words'");
    ASSERT_TRUE(waitForLaunches(1));
    EXPECT_EQ(windows.launches()[0].arguments,
              (ArgumentVector{"/home/me/AVIORA/simcore.exe", "-window", "two words", "-client",
                              "pilot", "10.0.0.9", "-netport", "7916"}));
}

TEST_F(GameStartMenu, ConnectStartsTheGameWithTheSelection) {
    AV_LINUX_ONLY("the game paths are from the root without a drive");
    bool shown = false;
    // Queued before the command is triggered, because the trigger returns only once the modal
    // dialog has closed; the timer fires in the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<avclnt::CConnectDlg*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        shown = true;
        // Port 0 means that no "-netport" pair is added, so the argument list below ends with the
        // host.
        dialog->WriteEdits({"Beta", "ace", "10.0.0.8", "/h/simcore.exe", 0});
        dialog->OnConnect();
    });
    frame->Command(avclnt_ui::kCmdConnect)->trigger();
    ASSERT_TRUE(shown);
    ASSERT_TRUE(waitForLaunches(1));
    EXPECT_EQ(windows.launches()[0].arguments,
              (ArgumentVector{"/h/simcore.exe", "-client", "ace", "10.0.0.8"}));
    EXPECT_EQ(app->settings().previous.server, "Beta");
}

TEST_F(GameStartMenu, ACancelledSelectionStartsNothing) {
    QTimer::singleShot(0, [&] {
        if (auto* dialog = QApplication::activeModalWidget())
            dialog->close();
    });
    frame->Command(avclnt_ui::kCmdConnect)->trigger();
    // Gives a launch that was wrongly queued time to show up before the list is checked for being
    // empty.
    QTest::qWait(50);
    EXPECT_TRUE(windows.launches().empty());
    EXPECT_EQ(app->settings().previous.server, "Alpha");
}

} // namespace
} // namespace av

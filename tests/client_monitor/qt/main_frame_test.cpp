// The main frame: start-up, menus, connection windows coming and going with their names,
// placement, monitoring commands, tray, always-on-top, version box, sounds.
#include "tests/client_monitor/qt/avclnt_window_fixture.h"

#include "client_monitor/qt/avclnt_commands.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTimer>

#include <algorithm>

namespace av {
namespace {

using test::kLocalPortB;
using test::kLocalPortC;
using test::readBytes;
using test::writeBytes;

// Names the test group; the application, the frame and the helpers that feed in server frames come
// from the base fixture.
class MainFrame : public test::AvclntWindow {};

// Flattens a menu into its texts, with "-" for a separator, so that one comparison covers texts,
// order and grouping.
std::vector<std::string> texts(const QMenu& menu) {
    std::vector<std::string> out;
    for (const QAction* a : menu.actions())
        out.push_back(a->isSeparator() ? "-" : a->text().toStdString());
    return out;
}

TEST_F(MainFrame, StartsWithTheDefaultPlacementAndTheStartUpWindow) {
    CMainFrame& f = open();
    EXPECT_EQ(f.pos(), QPoint(100, 100));
    EXPECT_EQ(f.size(), QSize(488, 329));
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(childCaptions(), std::vector<std::string>{"Server0"});
    // The window starts maximised, which is why its caption turns up in brackets in the frame's
    // title below.
    EXPECT_TRUE(f.ChildFrames()[0]->isMaximized());
    // The frame adds the active window's title, and the maximised window its caption.
    EXPECT_EQ(f.windowTitle().toStdString(), "Avclnt - Server0 - [Server0]");
    // The player count enters the child's caption only on a refresh, so the same title is checked
    // before and after it.
    view().Refresh();
    EXPECT_EQ(f.windowTitle().toStdString(), "Avclnt - Server0 - [Server0 - 0 Player]");
    // The counter already stands at 1 after Server0, so the next name to be given is Server1.
    EXPECT_EQ(app->views().windowCounter(), 1);
    EXPECT_EQ(f.ChatDlg(), nullptr);
    EXPECT_EQ(f.TrayIcon(), nullptr);
}

TEST_F(MainFrame, MenusCarryTheirTextsAndCommandNumbers) {
    CMainFrame& f = open();
    std::vector<std::string> bar;
    for (const QAction* a : f.menuBar()->actions())
        bar.push_back(a->text().toStdString());
    EXPECT_EQ(bar, (std::vector<std::string>{"ファイル(&F)", "ツール(&T)", "ウィンドウ(&W)",
                                             "ヘルプ(&H)"}));
    EXPECT_EQ(texts(f.FileMenu()),
              (std::vector<std::string>{"接続(&C)", "クイック接続(&Q)", "-", "モニター開始(&M)",
                                        "モニター終了(&S)", "-", "終了(&X)"}));
    EXPECT_EQ(texts(f.ToolsMenu()), (std::vector<std::string>{"チャットログ(&C)", "設定(&M)"}));
    EXPECT_EQ(texts(f.HelpMenu()),
              (std::vector<std::string>{"トピックの検索(&H)", "-", "バージョン情報(&A)..."}));
    const auto window = texts(f.WindowMenu());
    // Asserted, not just expected, because the iterators begin() + 5 below would run past the end
    // of a shorter list. Only the first five entries are fixed by this test.
    ASSERT_GE(window.size(), 5u);
    EXPECT_EQ(
        std::vector<std::string>(window.begin(), window.begin() + 5),
        (std::vector<std::string>{"リストに自機を表示", "ソートアイコンを表示",
                                  "ログオンしたときに音を鳴らす", "瞬間最大荷重を表示", "-"}));

    // The numbers are written out instead of taken from the named constants, so a changed constant
    // makes this test fail. Monitoring is off here, so start is offered and stop is not, and both
    // connect commands are disabled.
    const struct {
        int command;
        const char* text;
        bool enabled; // with monitoring off
    } commands[] = {
        {32775, "接続(&C)", false},
        {32781, "クイック接続(&Q)", false},
        {32779, "モニター開始(&M)", true},
        {32780, "モニター終了(&S)", false},
        {57665, "終了(&X)", true},
        {32786, "設定(&M)", true},
        {32789, "チャットログ(&C)", true},
        {57667, "トピックの検索(&H)", true},
        {57664, "バージョン情報(&A)...", true},
        {57649, "リストに自機を表示", true},
    };
    for (const auto& c : commands) {
        const QAction* action = f.Command(c.command);
        // A missing command stops the test here, before the pointer is used.
        ASSERT_NE(action, nullptr) << c.command;
        EXPECT_EQ(action->text().toStdString(), c.text);
        // Each action carries its own command number as its data, so number and action can be
        // matched in both directions.
        EXPECT_EQ(action->data().toInt(), c.command);
        EXPECT_EQ(action->isEnabled(), c.enabled) << c.text;
    }
}

TEST_F(MainFrame, ConnectionWindowsAreNamedInTurnAndCloseWithTheirConnection) {
    CMainFrame& f = open();
    // The first connection takes the start-up window over.
    fromServer(test::state(5));
    EXPECT_EQ(childCaptions(), std::vector<std::string>{"Server1"});
    // Another local port makes this a second connection, which gets its own window and the next
    // number.
    fromServer(test::state(6), kLocalPortB);
    EXPECT_EQ(childCaptions(), (std::vector<std::string>{"Server1", "Server2"}));
    EXPECT_TRUE(f.WindowMenu().menuAction()->isVisible());

    // Ends the first connection, the one on the default port. Its window goes with it, while
    // Server2 keeps its name and is not renumbered.
    finish();
    QCoreApplication::processEvents(); // the closed frame is deleted from the event loop
    EXPECT_EQ(childCaptions(), std::vector<std::string>{"Server2"});
    EXPECT_EQ(f.MdiArea().subWindowList().size(), 1);
    // The port of a closed connection stays dead.
    fromServer(test::state(5));
    EXPECT_EQ(childCaptions(), std::vector<std::string>{"Server2"});

    // The user closes the last one: its connection is ignored from then on, and the window
    // menu goes with it.
    f.ChildFrames()[0]->close();
    // As with the ended connection, the closed frame is deleted only when the event loop runs, so
    // the lists are checked after this.
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.ChildFrames().empty());
    EXPECT_TRUE(app->views().views().empty());
    EXPECT_FALSE(f.WindowMenu().menuAction()->isVisible());
    EXPECT_EQ(f.windowTitle().toStdString(), "Avclnt");
    // The connection on this port was not ended by the server; it is ignored because the user
    // closed its window.
    fromServer(test::state(6), kLocalPortB);
    EXPECT_TRUE(f.ChildFrames().empty());

    // A new connection opens a new window.
    fromServer(test::state(7), kLocalPortC);
    // Numbers are not handed out again: with Server1 and Server2 both gone the next window is
    // still Server3.
    EXPECT_EQ(childCaptions(), std::vector<std::string>{"Server3"});
}

TEST_F(MainFrame, ClosedStartUpWindowIsNotReused) {
    CMainFrame& f = open();
    // Takes away the window that the first connection would otherwise have taken over.
    f.ChildFrames()[0]->close();
    QCoreApplication::processEvents();
    fromServer(test::state(5));
    // The name is the same as when the start-up window is reused, so the numbering does not depend
    // on which way the window came about.
    EXPECT_EQ(childCaptions(), std::vector<std::string>{"Server1"});
}

TEST_F(MainFrame, CaptionFollowsTheActiveWindowAndItsField) {
    CMainFrame& f = open();
    // The field name is the first thing sent on this connection, and it takes over the start-up
    // window as Server1.
    fromServer(test::join({writeFieldName(FieldName{"AIRBASE1"})}));
    fromServer(test::state(6), kLocalPortB);
    // The second connection's window is the newer one, so the first is activated explicitly before
    // its title is checked.
    f.MdiArea().setActiveSubWindow(f.ChildFrames()[0]);
    view(0).Refresh();
    EXPECT_EQ(f.windowTitle().toStdString(),
              "Avclnt - Server1 - AIRBASE1 - [Server1 - AIRBASE1 - 0 Player]");
    f.MdiArea().setActiveSubWindow(f.ChildFrames()[1]);
    // Switching windows is enough to change the title. This view has no field name and has not
    // been refreshed, so neither a field nor a player count appears.
    EXPECT_EQ(f.windowTitle().toStdString(), "Avclnt - Server2 - [Server2]");
}

TEST_F(MainFrame, PlacementRoundTripsThroughTheSettingsFile) {
    // CloseErrorInterval is no part of the placement but is saved at the same moment. It is set
    // away from its default of 500 so that a save writing the default would be noticed.
    writeSettings("[DialogData]\r\nLeft=150\r\nTop=120\r\nWidth=600\r\nHeight=400\r\n"
                  "CloseErrorInterval=750\r\n");
    CMainFrame& f = open();
    EXPECT_EQ(f.pos(), QPoint(150, 120));
    EXPECT_EQ(f.size(), QSize(600, 400));
    f.move(210, 90);
    f.resize(640, 480);
    // The new values reach the file on closing, so it is read only after this.
    close();
    const std::string ini = readBytes(dir / "Avclnt.ini");
    // The lines are searched one by one, so their order does not matter here. PrevPort was not in
    // the file before; closing the program adds it with its default of 0.
    for (const char* line : {"Left=210\r\n", "Top=90\r\n", "Width=640\r\n", "Height=480\r\n",
                             "CloseErrorInterval=750\r\n", "PrevPort=0\r\n"})
        EXPECT_NE(ini.find(line), std::string::npos) << line << ini;

    CMainFrame& again = open();
    EXPECT_EQ(again.pos(), QPoint(210, 90));
    EXPECT_EQ(again.size(), QSize(640, 480));
}

TEST_F(MainFrame, CaptureStartFailureLeavesStartOfferedAndLogsOneLine) {
    // StartUp=1 makes the program try to capture as it opens, and index 999 lies outside the
    // address table, so the attempt fails without needing a broken network device.
    writeBytes(dir / "Avclnt.ini", "[ProgramData]\r\nStartUp=1\r\nUseIP=999\r\n");
    CMainFrame& f = open();
    EXPECT_FALSE(app->monitoring());
    EXPECT_TRUE(f.Command(avclnt_ui::kCmdMonitorStart)->isEnabled());
    EXPECT_FALSE(f.Command(avclnt_ui::kCmdMonitorStop)->isEnabled());
    const std::string log = readBytes(dir / "MoniErrLog.txt");
    // One line end means one line: the failure is reported once and not repeated.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_NE(log.find("Error at start capture. Set out of IPtable range."), std::string::npos);
    // The program runs on: the start-up window is there.
    EXPECT_EQ(childCaptions(), std::vector<std::string>{"Server0"});
}

TEST_F(MainFrame, StopKeepsTheWindowsAndOffersStartAgain) {
    CMainFrame& f = open();
    fromServer(test::state(5));
    // Stopping is different from a connection ending: the window of the connection stays open with
    // its name.
    f.StopMonitoring();
    EXPECT_FALSE(app->monitoring());
    EXPECT_TRUE(f.Command(avclnt_ui::kCmdMonitorStart)->isEnabled());
    EXPECT_FALSE(f.Command(avclnt_ui::kCmdMonitorStop)->isEnabled());
    EXPECT_EQ(childCaptions(), std::vector<std::string>{"Server1"});
}

TEST_F(MainFrame, TrayIconOnlyWithTheSettingAndATray) {
    writeSettings("[DialogData]\r\nTrayMinimize=1\r\n");
    {
        // First the setting without a tray: no icon is made, and minimising must not hide the
        // window, as there would be nothing to bring it back with.
        CMainFrame& f = open(FrameDesktop{false});
        EXPECT_EQ(f.TrayIcon(), nullptr);
        f.showMinimized();
        QCoreApplication::processEvents();
        EXPECT_TRUE(f.isVisible()); // minimised as usual
        // Ends the first run, so that the same settings can be opened again on a desktop with a
        // tray.
        close();
    }
    CMainFrame& f = open(FrameDesktop{true});
    ASSERT_NE(f.TrayIcon(), nullptr);
    EXPECT_EQ(f.TrayIcon()->toolTip(), f.windowTitle());

    f.showMinimized();
    // The hiding may come only after showMinimized() has returned, so the event loop is run for up
    // to 5 seconds until the window is gone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.isVisible(); }, 5000));
    // The minimised state is cleared as well; otherwise showing the window again would bring it
    // back minimised.
    EXPECT_FALSE(f.isMinimized());
    // A double click shows it again, another hides it.
    emit f.TrayIcon()->activated(QSystemTrayIcon::DoubleClick);
    EXPECT_TRUE(f.isVisible());
    // The signals are emitted directly in place of mouse clicks on the icon, so the test needs no
    // real tray.
    emit f.TrayIcon()->activated(QSystemTrayIcon::DoubleClick);
    EXPECT_FALSE(f.isVisible());

    // The tip follows the caption, cut to 127 characters.
    fromServer(test::join({writeFieldName(FieldName{std::string(120, 'F')})}));
    view().Refresh();
    EXPECT_EQ(f.TrayIcon()->toolTip().size(), CMainFrame::kTipLength);
    // The cut drops the end of the title; what is left must still be its beginning.
    EXPECT_TRUE(f.windowTitle().startsWith(f.TrayIcon()->toolTip()));

    // The right button shows the file menu, whose exit ends the program from the tray.
    emit f.TrayIcon()->activated(QSystemTrayIcon::Context);
    EXPECT_TRUE(f.FileMenu().isVisible());
    f.FileMenu().hide();
    // The spy has to exist before the command runs, since it counts only signals sent after it was
    // made.
    QSignalSpy closed(&f, &CMainFrame::closed);
    f.Command(avclnt_ui::kCmdExit)->trigger();
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(MainFrame, NoTrayIconWithoutTheSetting) {
    CMainFrame& f = open(FrameDesktop{true});
    EXPECT_EQ(f.TrayIcon(), nullptr);
}

TEST_F(MainFrame, TopMostKeepsTheWindowAbove) {
    writeSettings("[DialogData]\r\nTopMost=1\r\n");
    CMainFrame& f = open();
    EXPECT_TRUE(f.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(f.isVisible());
    // Qt hides a window when its flags are changed, so switching this off at run time must also
    // show the window again; the last check of this test covers that.
    f.SetTopMost(false);
    EXPECT_FALSE(f.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(f.isVisible());
}

TEST_F(MainFrame, VersionBoxShowsTheVersionAndACredit) {
    CMainFrame& f = open();
    std::string caption, version, credit;
    // Triggering the command blocks until the box is closed, so the reading and the closing are
    // queued beforehand. If no box shows, the strings stay empty and the comparisons below fail.
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box)
            return;
        caption = box->windowTitle().toStdString();
        if (auto* l = box->findChild<QLabel*>("version"))
            version = l->text().toStdString();
        if (auto* l = box->findChild<QLabel*>("credit"))
            credit = l->text().toStdString();
        box->close();
    });
    f.Command(avclnt_ui::kCmdAbout)->trigger();
    EXPECT_EQ(caption, "バージョン情報 Avclnt");
    EXPECT_EQ(version, "AVIORA Client Monitor Version 2.7.2");
    // The wording of the credit is left open; it only has to be there.
    EXPECT_FALSE(credit.empty());
}

TEST_F(MainFrame, SoundsOfTheViewGoToThePlayer) {
    // The login sound needs both the Sound switch and a file name, while the lock-on and missile
    // sounds have their files in a section of their own.
    writeSettings("Sound=1\r\nSoundFile=login.wav\r\n[Sound]\r\nLockon=lock.wav\r\n"
                  "Missile=missile.wav\r\n");
    open();
    // The later frames refer to this aircraft by its number 1, which is what decides whether a
    // lock-on or a missile concerns the own aircraft.
    fromServer(test::addFrame(1, "pilot", "F-16C", 0)); // the own aircraft
    fromServer(test::addFrame(2, "alice", "F-15C"));    // within 2 s: one login sound
    fromServer(writeLockOn(LockOn{2}));                 // another aircraft: nothing
    fromServer(writeLockOn(LockOn{1}));
    fromServer(writeMissile(Missile{2, 1})); // kind 2: nothing
    fromServer(writeMissile(Missile{1, 1}));
    // Six frames, three sounds. The exact list also checks the order and that the second login,
    // the lock-on to aircraft 2 and the missile of kind 2 added nothing.
    EXPECT_EQ(sounds.played, (std::vector<std::string>{"login.wav", "lock.wav", "missile.wav"}));
}

TEST_F(MainFrame, CommandLineGoesToTheGameStart) {
    CMainFrame& f = open();
    QSignalSpy spy(&f, &CMainFrame::commandLineStartRequested);
    // An empty command line asks for no start, so the signal is not sent.
    f.RequestCommandLineStart({});
    EXPECT_EQ(spy.count(), 0);
    f.RequestCommandLineStart({"-fullscreen", "-w", "2"});
    ASSERT_EQ(spy.count(), 1);
    // The first argument of the first signal: the list goes through unchanged and in order, with
    // the value "2" still separate from its option.
    EXPECT_EQ(spy.at(0).at(0).toStringList(), (QStringList{"-fullscreen", "-w", "2"}));
}

TEST_F(MainFrame, ExitClosesTheWindow) {
    CMainFrame& f = open();
    QSignalSpy spy(&f, &CMainFrame::closed);
    // The exit command goes through the normal closing of the window, so the closed signal comes
    // exactly once.
    f.Command(avclnt_ui::kCmdExit)->trigger();
    EXPECT_EQ(spy.count(), 1);
    EXPECT_FALSE(f.isVisible());
}

TEST_F(MainFrame, HelpTopicsFindTheReadme) {
    const auto file = CMainFrame::HelpFile();
    // Asserted first, because an empty path has neither a file name to compare nor a file to read.
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(file.filename(), "README.md");
    // The file name is a common one, so the content is checked as well to make sure it is the
    // readme that covers this program.
    EXPECT_NE(readBytes(file).find("Avclnt"), std::string::npos);
}

} // namespace
} // namespace av

// The chat window of the client monitor: made on first use or at start-up, lines with the
// connection's name, the daily log while the switch is on, its placement, closing hides it.
#include "tests/client_monitor/qt/avclnt_window_fixture.h"

#include "chat/qt/chat_dlg.h"
#include "client_monitor/qt/avclnt_commands.h"
#include "tests/common/local_epoch.h"

#include <QAction>
#include <QPlainTextEdit>

namespace av {
namespace {

using test::readBytes;
using test::writeBytes;

// A log file name and time stamp are compared byte for byte below, so the constructor sets the
// clock before a test opens the frame. Each test writes the settings file first and then calls
// open(), because StartChat and ChatLog have to be in place when the program starts.
class ChatWindowTest : public test::AvclntWindow {
protected:
    // 21:30:05 on 15 January 2008 in local time gives the name chat20080115.txt and the stamp
    // [21:30:05], whatever the time zone of the machine.
    ChatWindowTest() { clock.setSeconds(test::localEpoch(2008, 1, 15, 21, 30, 5)); }

    std::filesystem::path logFile() const { return dir / "Log" / "chat20080115.txt"; }
};

TEST_F(ChatWindowTest, LinesReachTheWindowAndTheLogOnlyWhileChatLogIsOn) {
    writeSettings("[DialogData]\r\nStartChat=1\r\nChatLog=1\r\n");
    CMainFrame& f = open();
    CChatDlg* chat = f.ChatDlg();
    ASSERT_NE(chat, nullptr);
    EXPECT_TRUE(chat->isVisible());
    EXPECT_TRUE(chat->isWindow());
    EXPECT_EQ(chat->windowTitle().toStdString(), "チャットログ");
    EXPECT_EQ(chat->parentWidget(), &f);

    // Three frames go in and one line comes out: the field name is no chat text, and "server
    // notice" lacks the "(name)" head that "(bob)hi" has, so it reaches neither the window nor the
    // log.
    fromServer(test::join({writeFieldName(FieldName{"FIELD"}), test::chatFrame("(bob)hi"),
                           test::chatFrame("server notice")}));
    EXPECT_EQ(chat->Text().toStdString(), "Server1 (bob)hi");
    EXPECT_EQ(readBytes(logFile()), "[21:30:05] Server1 (bob)hi\r\n");

    // Switched off (as the settings sheet does): shown, no longer logged.
    chat->SetChatLog(false);
    fromServer(test::chatFrame("(bob)unlogged"));
    EXPECT_EQ(chat->Text().toStdString(), "Server1 (bob)hi\nServer1 (bob)unlogged");
    // The file still holds the one line from before the switch, while the window above has both.
    EXPECT_EQ(readBytes(logFile()), "[21:30:05] Server1 (bob)hi\r\n");
}

TEST_F(ChatWindowTest, WithoutChatLogNothingIsLogged) {
    writeSettings("[DialogData]\r\nStartChat=1\r\n");
    CMainFrame& f = open();
    fromServer(test::chatFrame("(bob)hi"));
    EXPECT_EQ(f.ChatDlg()->Text().toStdString(), "Server1 (bob)hi");
    // With the ChatLog key left out the switch is off, so the folder is made but the day's file is
    // not.
    EXPECT_FALSE(std::filesystem::exists(logFile()));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "Log")); // made with the window
}

TEST_F(ChatWindowTest, GameTextIsShownConvertedAndLoggedAsItCame) {
    writeSettings("[DialogData]\r\nStartChat=1\r\nChatLog=1\r\n");
    CMainFrame& f = open();
    // The text is Shift-JIS: 8d b2 93 a1 is 佐藤 and 82 b1 82 f1 is こん. The window must convert it
    // for display, but the log has to keep these very bytes, with only the stamp, the connection's
    // name and the line end added.
    const std::string sjis = "(\x8d\xb2\x93\xa1)\x82\xb1\x82\xf1"; // (佐藤)こん
    fromServer(test::chatFrame(sjis));
    EXPECT_EQ(f.ChatDlg()->Text().toStdString(), "Server1 (佐藤)こん");
    EXPECT_EQ(readBytes(logFile()), "[21:30:05] Server1 " + sjis + "\r\n");
}

TEST_F(ChatWindowTest, MadeOnFirstUseAndOnlyHiddenWhenClosed) {
    writeSettings("[DialogData]\r\nChatLog=1\r\n");
    CMainFrame& f = open();
    EXPECT_EQ(f.ChatDlg(), nullptr);
    fromServer(test::chatFrame("(bob)before")); // no window yet: dropped
    EXPECT_FALSE(std::filesystem::exists(logFile()));

    // The same command makes the window here and shows the hidden one again further down. The line
    // sent before this point is not fetched afterwards.
    f.Command(avclnt_ui::kCmdChatLog)->trigger();
    CChatDlg* chat = f.ChatDlg();
    ASSERT_NE(chat, nullptr);
    EXPECT_TRUE(chat->isVisible());
    fromServer(test::chatFrame("(bob)after"));
    EXPECT_EQ(chat->Text().toStdString(), "Server1 (bob)after");

    chat->close();
    EXPECT_FALSE(chat->isVisible());
    fromServer(test::chatFrame("(bob)hidden")); // a hidden window still collects
    f.Command(avclnt_ui::kCmdChatLog)->trigger();
    // The same pointer proves that closing did not destroy the window, so its earlier text is
    // still there.
    EXPECT_EQ(f.ChatDlg(), chat);
    EXPECT_TRUE(chat->isVisible());
    EXPECT_EQ(chat->Text().toStdString(), "Server1 (bob)after\nServer1 (bob)hidden");
    EXPECT_EQ(readBytes(logFile()),
              "[21:30:05] Server1 (bob)after\r\n[21:30:05] Server1 (bob)hidden\r\n");
}

TEST_F(ChatWindowTest, PlacementRoundTripsThroughTheSettingsFile) {
    writeSettings("[DialogData]\r\nStartChat=1\r\n");
    CMainFrame& f = open();
    EXPECT_EQ(f.ChatDlg()->pos(), QPoint(110, 110));
    EXPECT_EQ(f.ChatDlg()->size(), QSize(488, 329));
    f.ChatDlg()->move(300, 200);
    f.ChatDlg()->resize(500, 250);
    // Closing the main window is what gets the placement into the file, so the file is read only
    // after this.
    close();
    const std::string ini = readBytes(dir / "Avclnt.ini");
    // The section and its four keys are searched as one string, so their order and line ends count
    // too.
    EXPECT_NE(ini.find("[ChatDialog]\r\nLeft=300\r\nTop=200\r\nWidth=500\r\nHeight=250\r\n"),
              std::string::npos)
        << ini;

    CMainFrame& again = open();
    EXPECT_EQ(again.ChatDlg()->pos(), QPoint(300, 200));
    EXPECT_EQ(again.ChatDlg()->size(), QSize(500, 250));
}

} // namespace
} // namespace av

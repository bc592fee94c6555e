// The main window's chat tab on a live run over recording parts: its send button follows the
// G limiter's connection and says why it is off; a message goes through the limiter as
// "(login name)message" in Shift-JIS, and one the game cannot take is refused with its reason
// and stays in the field.

#include "server_monitor/qt/avmoni_chat_tab.h"

#include "chat/qt/chat_dlg.h"
#include "common/clock.h"
#include "server_monitor/app/cavmoniapp.h"
#include "server_monitor/qt/avmoni_dlg.h"
#include "tests/common/temp_folder.h"
#include "tests/server_monitor/app/recording_live_parts.h"
#include "tests/server_monitor/qt/live_app.h"
#include "tests/support/modal_answers.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace av {
namespace {

// Compared in full with the label and the tooltip, so a change of wording in the tab has to be
// made here too.
const QString kNotConnected =
    QString::fromUtf8("G リミッターがゲームサーバーに接続していないため送信できません");
// Takes precedence over kNotConnected: with the limiter disabled, the connection no longer
// matters.
const QString kOff = QString::fromUtf8(
    "G リミッターが無効のため送信できません (設定の「G リミッター」で有効にできます)");
const std::string kLogin = "(Glim=+7.5-3.5)"; // the recording limiter's limits

// Runs the real application and main window over recording parts. The parts are shared with the
// application, so a test can switch the limiter's connection through them and read back what it
// was told to say.
struct ChatTabTest : ::testing::Test {
    test::TempFolder folder;
    ManualClock clock{1203512709, 5000};
    std::shared_ptr<test::RecordingLiveParts> parts = std::make_shared<test::RecordingLiveParts>();
    std::unique_ptr<CAvmoniApp> app;
    std::unique_ptr<CAvmoniDlg> window;

    // The ini file is written first, so that it is in place when the application starts. The
    // recorded steps are cleared last, which leaves a test with its own steps and none from the
    // start.
    void open(bool glimit) {
        test::writeBytes(folder / "Avmoni.ini",
                         std::string("[AvmoniDlg]\r\nGlimit=") + (glimit ? "1" : "0") + "\r\n");
        app = test::startLiveApp(folder, clock, parts);
        window = std::make_unique<CAvmoniDlg>(*app, clock);
        window->show();
        window->ShowTab(CAvmoniDlg::kTabChat);
        parts->record.steps.clear();
    }
    ~ChatTabTest() override {
        // The window was built on a reference to the application, so it has to go before the
        // application is shut down.
        window.reset();
        if (app)
            app->shutDown();
    }

    CAvmoniChatTab& tab() { return window->ChatTab(); }
    std::vector<std::string> said() const {
        std::vector<std::string> lines;
        for (const std::string& step : parts->record.steps) {
            // The prefix has 13 characters; what is left is the line as the limiter got it, login
            // name included and in Shift-JIS bytes.
            if (step.starts_with("limiter says "))
                lines.push_back(step.substr(13));
        }
        return lines;
    }
};

TEST_F(ChatTabTest, TheChatPageSitsAboveTheSendLineOnTheChatTab) {
    open(true);
    EXPECT_EQ(window->Tabs().widget(CAvmoniDlg::kTabChat), &tab());
    EXPECT_EQ(&window->ChatPage(), &tab().ChatPage());
    EXPECT_EQ(tab().SendButton().text(), QString::fromUtf8("送信"));
    // Lines still reach the chat page.
    window->ChatPage().AddLine("(alpha)hi");
    EXPECT_EQ(window->ChatPage().Text(), "(alpha)hi");
}

TEST_F(ChatTabTest, TheButtonIsOnOnlyWhileTheLimiterIsConnectedAndSaysWhyItIsOff) {
    struct Step {
        const char* what;
        bool connected;
        bool enabled;
        QString reason;
    };
    open(true);
    // The steps run in order on one window, so they cover the changes as well as the states:
    // connecting, losing the connection and getting it back.
    const Step steps[] = {
        {"not logged in yet", false, false, kNotConnected},
        {"logged in", true, true, QString()},
        {"the server went", false, false, kNotConnected},
        {"logged in again", true, true, QString()},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        parts->limiterMade->setConnected(s.connected);
        EXPECT_EQ(tab().SendButton().isEnabled(), s.enabled);
        EXPECT_EQ(tab().ReasonLabel().text(), s.reason);
        // isVisible() is true only if the parents are shown as well, which is why open() shows the
        // window and switches to the chat tab.
        EXPECT_EQ(tab().ReasonLabel().isVisible(), !s.enabled);
        if (s.enabled) {
            // While sending is possible, the tooltip names the login that will stand before the
            // message; otherwise it repeats the reason.
            EXPECT_TRUE(tab().SendButton().toolTip().contains(QString::fromStdString(kLogin)))
                << tab().SendButton().toolTip().toStdString();
        } else {
            EXPECT_EQ(tab().SendButton().toolTip(), s.reason);
        }
    }
}

TEST_F(ChatTabTest, WithTheLimiterOffTheButtonIsOffWhateverTheConnection) {
    open(false);
    parts->limiterMade->setConnected(true);
    EXPECT_FALSE(tab().SendButton().isEnabled());
    EXPECT_EQ(tab().ReasonLabel().text(), kOff);
    // Enter in the field sends nothing either.
    tab().MessageEdit().setText("hello");
    // Enter reaches the field without passing through the button, so a disabled button does not
    // prove that nothing is sent this way.
    QTest::keyClick(&tab().MessageEdit(), Qt::Key_Return);
    EXPECT_TRUE(said().empty());
    EXPECT_EQ(tab().MessageEdit().text(), "hello");
}

TEST_F(ChatTabTest, AMessageGoesWithTheLoginNameAndLeavesTheFieldEmpty) {
    open(true);
    parts->limiterMade->setConnected(true);
    tab().MessageEdit().setText(QString::fromUtf8("再起動します"));
    tab().SendButton().click();
    tab().MessageEdit().setText("by enter");
    QTest::keyClick(&tab().MessageEdit(), Qt::Key_Return);
    // Both ways of sending give the same form, in the order used. The six Japanese characters
    // become twelve bytes in Shift-JIS.
    EXPECT_EQ(said(),
              (std::vector<std::string>{// 再起動します in Shift-JIS
                                        kLogin + "\x8D\xC4\x8B\x4E\x93\xAE\x82\xB5\x82\xDC\x82\xB7",
                                        kLogin + "by enter"}));
    EXPECT_TRUE(tab().MessageEdit().text().isEmpty());
    EXPECT_TRUE(window->isVisible()) << "Enter in the field closed the window";
}

TEST_F(ChatTabTest, AMessageTheGameCannotTakeIsRefusedWithItsReasonAndKept) {
    open(true);
    parts->limiterMade->setConnected(true);
    // What is left for the message after the 15 characters of the login name: 7987 - 15 = 7972.
    const std::size_t room = kBroadcastLineMax - kLogin.size();
    struct Case {
        const char* what;
        QString typed;
        QString message;
    };
    // The first text is 7971 letters and one kanji of two bytes, 7973 in all. With the login name
    // that makes 7988, one over the limit, where counting characters instead of bytes would have
    // let it through. The second holds a character beyond U+FFFF, two units in a QString, which
    // the message must name as one.
    const Case cases[] = {
        {"one kanji too many: its second byte would be over",
         QString(static_cast<qsizetype>(room - 1), QChar('a')) + QString::fromUtf8("漢"),
         QString::fromUtf8("メッセージが長すぎます。ログイン名を含めた行はゲームの文字で 7988 文字 "
                           "(全角文字は 2 文字) あり、ゲームが送れるのは 7987 文字までです。あと "
                           "1 文字分短くしてください。")},
        {"an emoji", QString::fromUtf8("ok \xF0\x9F\x98\x80"),
         QString::fromUtf8("「\xF0\x9F\x98\x80」(U+1F600) はゲームの文字コード (Shift-JIS) "
                           "にないため送れません。")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Has to exist before the click, because the message box is modal and the click would not
        // return without an answer. A new object per case also starts with no recorded texts.
        test::MessageBoxAnswers answers;
        tab().MessageEdit().setText(c.typed);
        tab().SendButton().click();
        ASSERT_EQ(answers.texts.size(), 1u);
        EXPECT_EQ(answers.texts[0], c.message);
        EXPECT_EQ(tab().MessageEdit().text(), c.typed);
    }
    // Checked after both cases: no part of a refused message may reach the limiter, not even a
    // shortened one.
    EXPECT_TRUE(said().empty());
}

} // namespace
} // namespace av

/*
 * Drives the chat text box in its two forms: a page placed inside another window, and a window of
 * its own made with a clock and an owner. Lines go in through AddLine and are read back through
 * Text. The forms differ in what happens when the box fills up: the page is emptied and starts
 * over with the new line, while the window drops its oldest line and keeps the rest.
 */
#include "chat/qt/chat_dlg.h"

#include "common/clock.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextDocument>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace av {
namespace {

TEST(ChatPage, LinesFollowOneAnotherWithoutALeadingBreak) {
    CChatDlg page(".");
    page.AddLine("(alice)hello");
    EXPECT_EQ(page.Text().toStdString(), "(alice)hello");
    page.AddLine(QString::fromUtf8("(隼)こんにちは"));
    page.AddLine("server notice");
    EXPECT_EQ(page.Text().toStdString(), "(alice)hello\n(隼)こんにちは\nserver notice");
    EXPECT_TRUE(page.TextBox()->isReadOnly());
    EXPECT_EQ(page.TextBox()->palette().color(QPalette::Base), QColor(Qt::white));
}

TEST(ChatPage, BoxIsEmptiedBeforeALineOnceItNearsItsLimit) {
    CChatDlg page(".");
    const QString line(99, QChar('x')); // 100 characters with its line break
    int lines = 0;
    // The first line brings the size to 99 and each later one adds 100, so it runs 99, 199, 299.
    // The line count ends the test if the box were emptied too early and the size never passed the
    // bound.
    while (page.Text().size() <= CChatDlg::kTextLimit - CChatDlg::kTextLimitMargin) {
        page.AddLine(line);
        ASSERT_LT(++lines, 1000);
    }
    const qsizetype full = page.Text().size();
    EXPECT_GT(full, CChatDlg::kTextLimit - CChatDlg::kTextLimitMargin);
    EXPECT_LE(full, CChatDlg::kTextLimit);

    page.AddLine("(bob)after");
    EXPECT_EQ(page.Text().toStdString(), "(bob)after");
}

TEST(ChatPage, EscapeIsSwallowedSoTheWindowStaysOpen) {
    QDialog window;
    auto* page = new CChatDlg(".", &window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(page);
    window.show();
    QCoreApplication::processEvents();
    page->TextBox()->setFocus();
    QTest::keyClick(page->TextBox(), Qt::Key_Escape);
    // A QDialog closes on an Escape that reaches it, so a window still visible shows that the key
    // stopped at the text box.
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.result(), 0);
}

TEST(ChatPage, RightClickMenuOpensTheLogDirectory) {
    CChatDlg page(".");
    const auto actions = page.PopupMenu()->actions();
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions[0]->text().toStdString(), "Open log directory");
    EXPECT_EQ(page.TextBox()->contextMenuPolicy(), Qt::CustomContextMenu);
}

TEST(ChatWindow, KeepsItsLinesPastThePageLimitAndDropsOnlyTheOldest) {
    QWidget owner;
    ManualClock clock;
    CChatDlg window(".", clock, false, &owner);
    EXPECT_TRUE(window.isWindow());
    EXPECT_EQ(window.windowTitle().toStdString(), "チャットログ");
    EXPECT_NE(window.TextBox()->palette().color(QPalette::Base), QColor(Qt::white));
    const QString line(99, QChar('x'));
    // Fills the window exactly to its line limit. The first line differs from the others, so that
    // one more line shows which end is dropped.
    for (int i = 0; i < CChatDlg::kWindowLineLimit; ++i)
        window.AddLine(i == 0 ? QStringLiteral("first") : line);
    EXPECT_GT(window.Text().size(), CChatDlg::kTextLimit); // never emptied
    EXPECT_TRUE(window.Text().startsWith("first\n"));
    window.AddLine("(bob)last");
    EXPECT_FALSE(window.Text().startsWith("first"));
    EXPECT_TRUE(window.Text().endsWith("\n(bob)last"));
    EXPECT_EQ(window.TextBox()->document()->blockCount(), CChatDlg::kWindowLineLimit);
}

} // namespace
} // namespace av

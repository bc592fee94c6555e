// The sheet frame: pages as tabs in order, a page's check when it is left and on OK, OnOK only
// for pages that were shown, and OK and Cancel disabled while a page's job runs.

#include "sheet/qt/property_sheet.h"

#include "sheet/qt/field_checks.h"
#include "tests/support/modal_answers.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace av {
namespace {

// A page with one field that must hold an integer from 1 to 10.
class NumberPage : public CPropertyPage {
public:
    // The page is the field's parent, so Qt deletes the field together with the page, and the raw
    // pointer stays usable for as long as the page lives.
    explicit NumberPage(const QString& text) {
        edit = new QLineEdit(text, this);
        (new QVBoxLayout(this))->addWidget(edit);
    }
    // Both bounds are inclusive: 1 and 10 pass, 0 and 11 fail.
    std::optional<FieldFailure> Validate() const override { return CheckInteger(*edit, 1, 10); }
    void OnOK() override { ++taken; }

    QLineEdit* edit;
    // Counts the calls rather than setting a flag, so a test can tell a page taken once from one
    // taken twice.
    int taken = 0;
};

// The first two pages start with valid numbers and the third with text that fails its check. Any
// check of the third page would therefore leave an entry in messages.texts, which is how a test
// notices it.
struct Sheet : ::testing::Test {
    CPropertySheet sheet{QStringLiteral("設定")};
    NumberPage* first = new NumberPage(QStringLiteral("5"));
    NumberPage* second = new NumberPage(QStringLiteral("7"));
    NumberPage* third = new NumberPage(QStringLiteral("bad, never shown"));
    test::MessageBoxAnswers messages;

    Sheet() {
        sheet.AddPage(first, QStringLiteral("一"));
        sheet.AddPage(second, QStringLiteral("二"));
        sheet.AddPage(third, QStringLiteral("三"));
        sheet.show();
        sheet.activateWindow();
        // The focus and key tests need an active window. EXPECT is used because a fatal ASSERT
        // cannot return from a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&sheet));
    }
};

TEST_F(Sheet, ShowsItsPagesInOrderWithOkAndCancelOnly) {
    EXPECT_EQ(sheet.windowTitle(), QStringLiteral("設定"));
    ASSERT_EQ(sheet.Tabs().count(), 3);
    EXPECT_EQ(sheet.Tabs().tabText(1), QStringLiteral("二"));
    EXPECT_EQ(sheet.ActiveIndex(), 0);
    const auto buttons = sheet.findChild<QDialogButtonBox*>()->buttons();
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(sheet.OkButton().text(), QStringLiteral("OK"));
    EXPECT_EQ(sheet.CancelButton().text(), QStringLiteral("キャンセル"));
    EXPECT_TRUE(sheet.OkButton().isDefault());
}

// Builds its own sheet without the fixture: the pages are empty widgets, so only the captions ask
// for width.
TEST(SheetTabs, EveryTabIsInSightEvenWithNarrowPages) {
    CPropertySheet sheet{QStringLiteral("設定")};
    for (const char* caption : {"モニター設定", "起動設定", "表示設定", "フォルダパス",
                                "機体パックリスト", "もうひとつのページ"})
        sheet.AddPage(new QWidget, QString::fromUtf8(caption));
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    const QTabBar& bar = *sheet.Tabs().tabBar();
    // The two comparisons work as a chain: the last tab ends inside the bar, and the bar fits
    // inside the tab widget.
    EXPECT_LE(bar.tabRect(bar.count() - 1).right(), bar.width());
    EXPECT_LE(bar.width(), sheet.Tabs().width());
}

TEST_F(Sheet, APageWithABadFieldCannotBeLeftAndItsFieldGetsTheFocus) {
    first->edit->setText(QStringLiteral("11"));
    EXPECT_FALSE(sheet.SetActivePage(1));
    EXPECT_EQ(sheet.ActiveIndex(), 0);
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0], QStringLiteral("Please enter an integer between 1 and 10."));
    EXPECT_EQ(sheet.focusWidget(), first->edit);
    // The whole text is selected, so typing replaces the bad value.
    EXPECT_EQ(first->edit->selectedText(), QStringLiteral("11"));

    // Clicking the tab is the same as asking for the page.
    sheet.Tabs().tabBar()->setCurrentIndex(2);
    EXPECT_EQ(sheet.ActiveIndex(), 0);
    EXPECT_EQ(messages.texts.size(), 2u);

    // The upper bound itself is accepted, so the page can be left and the message count stays at
    // 2.
    first->edit->setText(QStringLiteral("10"));
    EXPECT_TRUE(sheet.SetActivePage(1));
    EXPECT_EQ(messages.texts.size(), 2u);
}

TEST_F(Sheet, OkWithABadFieldKeepsTheSheetOpenOnThatPage) {
    // The first page holds 5 and lets go. The move also makes the second page a shown one, which
    // OK has to check.
    ASSERT_TRUE(sheet.SetActivePage(1));
    second->edit->setText(QStringLiteral("x"));
    sheet.OkButton().click();
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_EQ(sheet.ActiveIndex(), 1);
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0], QStringLiteral("Please enter an integer."));
    EXPECT_EQ(sheet.focusWidget(), second->edit);
    EXPECT_EQ(second->taken, 0);
}

TEST_F(Sheet, ADisabledFieldDoesNotHoldTheSheetBack) {
    // 0 is below the range and would fail if the field were enabled.
    first->edit->setText(QStringLiteral("0"));
    first->edit->setEnabled(false);
    EXPECT_TRUE(sheet.SetActivePage(1));
    sheet.OkButton().click();
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_TRUE(messages.texts.empty());
}

TEST_F(Sheet, OkTakesThePagesThatWereShownAndLeavesTheOthersAsFilled) {
    ASSERT_TRUE(sheet.SetActivePage(1));
    sheet.OkButton().click();
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    // The first page is no longer the active one when OK is clicked, yet it is taken, and exactly
    // once.
    EXPECT_EQ(first->taken, 1);
    EXPECT_EQ(second->taken, 1);
    // Never shown: neither checked (its text would fail) nor taken.
    EXPECT_EQ(third->taken, 0);
    EXPECT_TRUE(messages.texts.empty());
}

TEST_F(Sheet, WhileOkAndCancelAreDisabledNothingClosesTheSheet) {
    sheet.EnableOkCancel(false);
    EXPECT_FALSE(sheet.OkButton().isEnabled());
    EXPECT_FALSE(sheet.CancelButton().isEnabled());
    // Tries the keys as well as direct calls, since close(), reject() and accept() do not go
    // through the disabled buttons.
    QTest::keyClick(&sheet, Qt::Key_Escape);
    QTest::keyClick(&sheet, Qt::Key_Return);
    sheet.close();
    sheet.reject();
    sheet.accept();
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_EQ(first->taken, 0);

    // The same Escape now closes the sheet, which shows that the disabled state was what held it
    // open.
    sheet.EnableOkCancel(true);
    QTest::keyClick(&sheet, Qt::Key_Escape);
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(sheet.result(), QDialog::Rejected);
    EXPECT_EQ(first->taken, 0);
}

} // namespace
} // namespace av

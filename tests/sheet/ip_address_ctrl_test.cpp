#include "sheet/qt/ip_address_ctrl.h"

#include "capture/core/raw_address.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace av {
namespace {

struct AddressField : ::testing::Test {
    CIPAddressCtrl field;

    AddressField() {
        field.show();
        field.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&field));
        field.Field(0).setFocus();
    }

    // Typed key by key into whichever field has the focus at that moment.
    static void type(const char* keys) {
        for (const char* k = keys; *k; ++k)
            QTest::keyClicks(QApplication::focusWidget(), QString(QChar(*k)));
    }

    std::array<std::uint8_t, 4> octets() const {
        std::array<std::uint8_t, 4> out{};
        field.GetAddress(out);
        return out;
    }
};

TEST_F(AddressField, ThirdDigitsAndDotsMoveOnToTheNextOctet) {
    type("1921681.20");
    EXPECT_EQ(field.Text(), QStringLiteral("192.168.1.20"));
    EXPECT_EQ(octets(), (std::array<std::uint8_t, 4>{192, 168, 1, 20}));
    EXPECT_TRUE(field.Field(3).hasFocus());
}

TEST_F(AddressField, ADotAfterAThirdDigitDoesNotSkipAnOctet) {
    field.SetAddress(rawAddress(255, 255, 255, 255));
    field.Field(0).setFocus();
    field.Field(0).selectAll();
    type("255.255.0.255");
    EXPECT_EQ(field.Text(), QStringLiteral("255.255.0.255"));
}

TEST_F(AddressField, OctetsAbove255AndOtherCharactersCannotBeTyped) {
    QTest::keyClicks(&field.Field(0), "25");
    QTest::keyClicks(&field.Field(0), "6");
    QTest::keyClicks(&field.Field(1), "a-1");
    EXPECT_EQ(field.Field(0).text(), QStringLiteral("25"));
    EXPECT_EQ(field.Field(1).text(), QStringLiteral("1"));
}

TEST_F(AddressField, BackspaceAtTheStartOfAnOctetGoesBackToThePreviousOne) {
    type("10.");
    ASSERT_TRUE(field.Field(1).hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    EXPECT_TRUE(field.Field(0).hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    EXPECT_EQ(field.Field(0).text(), QStringLiteral("1"));
}

TEST_F(AddressField, BlankOctetsCountAsZeroAndAreNotCounted) {
    EXPECT_TRUE(field.IsBlank());
    EXPECT_EQ(field.Text(), QStringLiteral("0.0.0.0"));
    std::array<std::uint8_t, 4> out{};
    EXPECT_EQ(field.GetAddress(out), 0);
    field.Field(1).setText(QStringLiteral("88"));
    EXPECT_EQ(field.GetAddress(out), 1);
    EXPECT_EQ(field.Text(), QStringLiteral("0.88.0.0"));
}

TEST_F(AddressField, SetFromAnAddressOrItsTextAndBlankForAnyOtherText) {
    field.SetAddress(rawAddress(255, 255, 0, 0));
    EXPECT_EQ(field.Text(), QStringLiteral("255.255.0.0"));
    field.SetAddressText(QStringLiteral("10.0.0.7"));
    EXPECT_EQ(field.Text(), QStringLiteral("10.0.0.7"));
    field.SetAddressText(QStringLiteral("10.0.0.300"));
    EXPECT_TRUE(field.IsBlank());
    field.SetAddress(rawAddress(1, 2, 3, 4));
    field.ClearAddress();
    EXPECT_TRUE(field.IsBlank());
}

} // namespace
} // namespace av

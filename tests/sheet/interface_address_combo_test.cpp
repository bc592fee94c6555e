#include "sheet/qt/interface_address_combo.h"

#include "capture/core/raw_address.h"
#include "tests/support/modal_answers.h"

#include <gtest/gtest.h>

#include <vector>

namespace av {
namespace {

const std::vector<std::uint32_t> kTable{rawAddress(10, 88, 0, 1), rawAddress(10, 88, 1, 1),
                                        rawAddress(127, 0, 0, 1)};

TEST(InterfaceAddressCombo, ChoosingTheLoopbackAddressIsRefusedAndTheFirstIsSelected) {
    test::MessageBoxAnswers messages;
    CInterfaceAddressCombo combo(4);
    combo.Fill(kTable, 1);
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.Chosen(), 1);

    // As the list does when the user picks an entry.
    combo.setCurrentIndex(2);
    emit combo.activated(2);
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0], QStringLiteral("ループバックIPアドレスは指定できません"));
    EXPECT_EQ(combo.Chosen(), 0);

    combo.setCurrentIndex(1);
    emit combo.activated(1);
    EXPECT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(combo.Chosen(), 1);
}

TEST(InterfaceAddressCombo, WithoutAnyAddressItShowsThatNoneWasFound) {
    CInterfaceAddressCombo combo(4);
    combo.Fill({}, 2);
    ASSERT_EQ(combo.count(), 1);
    EXPECT_EQ(combo.currentText(), QStringLiteral("IP address not found"));
    EXPECT_EQ(combo.Chosen(), 0);
    EXPECT_FALSE(combo.AddressesFound());
}

TEST(InterfaceAddressCombo, AStoredChoiceBeyondTheListSelectsTheFirstAddress) {
    CInterfaceAddressCombo combo(8);
    combo.Fill(std::vector<std::uint32_t>(kTable.begin(), kTable.begin() + 2), 3);
    EXPECT_EQ(combo.currentText(), QStringLiteral("10.88.0.1"));
    EXPECT_EQ(combo.Chosen(), 0);
    EXPECT_TRUE(combo.AddressesFound());
}

} // namespace
} // namespace av

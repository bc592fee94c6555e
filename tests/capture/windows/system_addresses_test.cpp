#include "capture/adapter/system_addresses.h"

#include "capture/core/raw_address.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace av {
namespace {

TEST(WindowsAddresses, TheTableHoldsTheLoopbackAddressBehindTheOthers) {
    const auto table = readInterfaceTable();
    ASSERT_TRUE(table.has_value());
    const auto loopback = std::find_if(table->begin(), table->end(), [](const auto& row) {
        return row.address == rawAddress(127, 0, 0, 1);
    });
    ASSERT_NE(loopback, table->end());
    EXPECT_TRUE(loopback->loopback);
    EXPECT_FALSE(loopback->device.empty());
    // Every row after the first loopback row is a loopback row too.
    EXPECT_TRUE(std::all_of(loopback, table->end(), [](const auto& row) { return row.loopback; }));
}

TEST(WindowsAddresses, TheListTakesTheFirstRowsAndCountsThemAll) {
    const auto table = readInterfaceTable();
    ASSERT_TRUE(table.has_value());
    std::array<std::uint32_t, 1> one{};
    ASSERT_EQ(interfaceAddresses(one), static_cast<int>(table->size()));
    EXPECT_EQ(one[0], table->front().address);
}

TEST(WindowsAddresses, TheHostNameResolvesToIPv4Addresses) {
    // Whatever the resolver gives, the addresses are IPv4 and none is 0.0.0.0.
    for (std::uint32_t address : resolveHostName())
        EXPECT_NE(address, 0u);
}

} // namespace
} // namespace av

#include "capture/core/capture_device_choice.h"

#include "capture/core/raw_address.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace av {
namespace {

TEST(CaptureDeviceChoice, TakesTheDeviceThatListsTheAddressElseTheAdapterByName) {
    const std::uint32_t a = rawAddress(10, 88, 0, 1);
    const std::uint32_t b = rawAddress(192, 168, 1, 5);
    const std::vector<CaptureDevice> devices{
        {"\\Device\\NPF_Loopback", {}},
        {"\\Device\\NPF_{0000000A-0000}", {rawAddress(10, 88, 0, 9), a}},
        {"\\Device\\NPF_{0000000B-0000}", {b}},
        {"\\Device\\NPF_{0000000C-0000}", {a}},
    };
    struct Case {
        std::uint32_t address;
        const char* adapter;
        std::optional<std::size_t> chosen;
    };
    const Case cases[] = {
        {a, "", 1},                                      // listed on two: the first
        {b, "{0000000A-0000}", 2},                       // listed wins over the adapter's name
        {rawAddress(10, 0, 0, 7), "{0000000C-0000}", 3}, // not listed: by the adapter's name
        {rawAddress(10, 0, 0, 7), "", std::nullopt},     // neither
        {rawAddress(10, 0, 0, 7), "{FFFF}", std::nullopt},
        {0, "", std::nullopt}, // the empty address is never a device's
    };
    for (const Case& c : cases)
        EXPECT_EQ(chooseCaptureDevice(devices, c.address, c.adapter), c.chosen) << c.adapter;
    EXPECT_EQ(chooseCaptureDevice({}, a, "{0000000A-0000}"), std::nullopt);
}

} // namespace
} // namespace av

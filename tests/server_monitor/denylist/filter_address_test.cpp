#include "server_monitor/denylist/core/filter_address.h"

#include "capture/core/raw_address.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace av {
namespace {

using Octets = std::array<std::uint8_t, 4>;

TEST(FilterAddress, ConvertsDottedTextWithItsFallbacks) {
    struct Case {
        const char* text;
        Octets want;
    };
    const Case cases[] = {
        {"10.0.0.1", {10, 0, 0, 1}},
        {"192.168.1.20", {192, 168, 1, 20}},
        {"255.255.255.255", {255, 255, 255, 255}},
        {"0.0.0.0", {0, 0, 0, 0}},
        {"010.001.000.009", {10, 1, 0, 9}}, // decimal, never octal
        {"1.2.3.4.5", {1, 2, 3, 4}},        // text after the fourth part ignored
        {"1.2.3.4abc", {1, 2, 3, 4}},       // leading digits of a part
        {"1x.2.3.4", {1, 2, 3, 4}},
        {" 1. 2.+3.4", {1, 2, 3, 4}}, // blanks and a sign before the digits
        {"10.0.0.300", {0, 0, 0, 0}}, // a part above 255
        {"256.1.1.1", {0, 0, 0, 0}},
        {"1.-1.1.1", {0, 0, 0, 0}},                   // a part below 0
        {"1.2.3.99999999999999999999", {0, 0, 0, 0}}, // huge part, no overflow
        {"1.2.300", {0, 0, 0, 0}},                    // out of range wins over too few parts
        {"10.0.1", {255, 255, 255, 255}},             // three parts
        {"10", {255, 255, 255, 255}},
        {"", {255, 255, 255, 255}},
        {"abc", {255, 255, 255, 255}},
        {"1..2.3", {255, 255, 255, 255}}, // an empty part has no number
        {"1.2.3.", {255, 255, 255, 255}},
    };
    for (const auto& c : cases) {
        // Comparing octets in their written order keeps the table independent of how the number
        // lies in memory.
        EXPECT_EQ(addressOctets(filterAddress(c.text)), c.want) << c.text;
    }
}

TEST(FilterAddress, ResultUsesTheCaptureRepresentation) {
    EXPECT_EQ(filterAddress("192.168.0.2"), rawAddress(192, 168, 0, 2));
    // For well-formed text the lenient conversion must agree with the capture's own parser, or
    // filters and captured packets would not mean the same host.
    EXPECT_EQ(filterAddress("192.168.0.2"), *rawAddressFromText("192.168.0.2"));
}

TEST(FilterAddress, AcceptsOnlyLeadingOnesMasks) {
    struct Case {
        Octets mask;
        bool valid;
    };
    const Case cases[] = {
        {{255, 255, 255, 255}, true},  {{0, 0, 0, 0}, true},        {{255, 0, 0, 0}, true},
        {{255, 255, 254, 0}, true},    {{128, 0, 0, 0}, true},      {{255, 255, 255, 254}, true},
        {{255, 255, 0, 255}, false},   {{0, 0, 0, 255}, false},     {{255, 255, 255, 253}, false},
        {{127, 255, 255, 255}, false}, {{255, 254, 255, 0}, false}, {{0, 255, 0, 0}, false},
    };
    for (const auto& c : cases) {
        const auto raw = rawAddress(c.mask[0], c.mask[1], c.mask[2], c.mask[3]);
        EXPECT_EQ(isContiguousMask(raw), c.valid) << int(c.mask[0]) << "." << int(c.mask[1]) << "."
                                                  << int(c.mask[2]) << "." << int(c.mask[3]);
    }
    // Every prefix length is accepted.
    for (int bits = 0; bits <= 32; ++bits) {
        // Zero bits are handled apart, because shifting a 32-bit value by 32 is undefined. For 20
        // bits the shift is by 12 and gives 0xFFFFF000, which is 255.255.240.0.
        const std::uint32_t m = bits == 0 ? 0 : ~std::uint32_t{0} << (32 - bits);
        EXPECT_TRUE(
            isContiguousMask(rawAddress(m >> 24, (m >> 16) & 0xFF, (m >> 8) & 0xFF, m & 0xFF)))
            << bits;
    }
}

TEST(FilterAddress, ListsOnlyStrictNonZeroAddresses) {
    EXPECT_TRUE(isListableDenyAddress("10.0.0.1"));
    // This is also the conversion's fallback value, yet it is accepted, so the check has to look
    // at the text and not just at the converted number.
    EXPECT_TRUE(isListableDenyAddress("255.255.255.255"));
    // Well-formed, but zero is refused all the same.
    EXPECT_FALSE(isListableDenyAddress("0.0.0.0"));
    EXPECT_FALSE(isListableDenyAddress("10.0.0.300"));
    EXPECT_FALSE(isListableDenyAddress("10.0.1"));
    EXPECT_FALSE(isListableDenyAddress("host.example"));
    EXPECT_FALSE(isListableDenyAddress(""));
}

} // namespace
} // namespace av

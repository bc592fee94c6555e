#include "capture/core/link_layer.h"

#include "capture/core/link_type.h"

#include "tests/capture/ipv4_bytes.h"

#include <gtest/gtest.h>

#include <string>

namespace av {
namespace {

using test::concat;
using test::ethernetHeader;
using test::ipv4Bytes;

const std::vector<std::uint8_t> kDatagram = ipv4Bytes(60);
constexpr int kIeee80211 = 105; // a link type without IPv4 in a header of the kind read here

std::vector<std::uint8_t> cooked(std::uint16_t protocol) {
    std::vector<std::uint8_t> h = {0, 0, 0, 1, 0, 6, 2, 0, 0, 0, 0, 2, 0, 0};
    h.push_back(static_cast<std::uint8_t>(protocol >> 8));
    h.push_back(static_cast<std::uint8_t>(protocol));
    return h;
}

std::vector<std::uint8_t> cooked2(std::uint16_t protocol) {
    std::vector<std::uint8_t> h = {static_cast<std::uint8_t>(protocol >> 8),
                                   static_cast<std::uint8_t>(protocol)};
    h.resize(20, 0);
    h[4] = 0; // interface index and the rest: not read
    return h;
}

std::vector<std::uint8_t> family(std::uint32_t value, bool bigEndian) {
    std::vector<std::uint8_t> h(4);
    for (int i = 0; i < 4; ++i)
        h[static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>(value >> (bigEndian ? 24 - 8 * i : 8 * i));
    return h;
}

struct Case {
    std::string name;
    int linkType;
    std::vector<std::uint8_t> frame;
    bool delivered;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

std::vector<Case> cases() {
    const auto ipv6 = [] {
        auto d = ipv4Bytes(60);
        d[0] = 0x60;
        return d;
    }();
    auto cutInTag = ethernetHeader({0x8100, 0x0800});
    cutInTag.resize(16);
    return {
        {"EthernetIpv4", link_type::kEthernet, concat(ethernetHeader({0x0800}), kDatagram), true},
        {"EthernetOneVlanTag", link_type::kEthernet,
         concat(ethernetHeader({0x8100, 0x0800}), kDatagram), true},
        {"EthernetQinQ", link_type::kEthernet,
         concat(ethernetHeader({0x88A8, 0x8100, 0x0800}), kDatagram), true},
        {"EthernetTooManyTags", link_type::kEthernet,
         concat(ethernetHeader({0x8100, 0x8100, 0x8100, 0x8100, 0x8100, 0x8100, 0x0800}),
                kDatagram),
         false},
        {"EthernetArp", link_type::kEthernet, concat(ethernetHeader({0x0806}), kDatagram), false},
        {"EthernetIpv6", link_type::kEthernet, concat(ethernetHeader({0x86DD}), ipv6), false},
        {"EthernetTypeSaysIpv4ButVersion6", link_type::kEthernet,
         concat(ethernetHeader({0x0800}), ipv6), false},
        {"EthernetHeaderOnly", link_type::kEthernet, ethernetHeader({0x0800}), false},
        {"EthernetCutInType", link_type::kEthernet, std::vector<std::uint8_t>(13, 0), false},
        {"EthernetCutInTag", link_type::kEthernet, cutInTag, false},
        {"CookedIpv4", link_type::kLinuxCooked, concat(cooked(0x0800), kDatagram), true},
        {"CookedVlan", link_type::kLinuxCooked,
         concat(concat(cooked(0x8100), {0x00, 0x05, 0x08, 0x00}), kDatagram), true},
        {"CookedIpv6", link_type::kLinuxCooked, concat(cooked(0x86DD), ipv6), false},
        {"Cooked2Ipv4", link_type::kLinuxCooked2, concat(cooked2(0x0800), kDatagram), true},
        {"Cooked2Ipv6", link_type::kLinuxCooked2, concat(cooked2(0x86DD), ipv6), false},
        {"Cooked2Short", link_type::kLinuxCooked2, cooked2(0x0800), false},
        {"RawIpv4", link_type::kRaw, kDatagram, true},
        {"RawIpv4UnderTheOldNumber", link_type::kRawOldNumber, kDatagram, true},
        {"RawIpv6", link_type::kRaw, ipv6, false},
        {"RawEmpty", link_type::kRaw, {}, false},
        {"Ipv4LinkType", link_type::kIpv4, kDatagram, true},
        {"NullLittleEndian", link_type::kNull, concat(family(2, false), kDatagram), true},
        {"NullBigEndian", link_type::kNull, concat(family(2, true), kDatagram), true},
        {"NullIpv6", link_type::kNull, concat(family(24, false), ipv6), false},
        {"Loop", link_type::kLoop, concat(family(2, true), kDatagram), true},
        {"LoopCut", link_type::kLoop, {0, 0, 0}, false},
        {"OtherLinkType", kIeee80211, concat(ethernetHeader({0x0800}), kDatagram), false},
    };
}

class LinkLayer : public ::testing::TestWithParam<Case> {};

TEST_P(LinkLayer, FindsTheIpv4DatagramOrNothing) {
    const Case& c = GetParam();
    const auto found = ipv4Datagram(c.linkType, c.frame);
    ASSERT_EQ(found.has_value(), c.delivered);
    if (c.delivered) {
        // The whole rest of the frame, ending where the frame ends.
        EXPECT_EQ(std::vector<std::uint8_t>(found->begin(), found->end()), kDatagram);
        EXPECT_EQ(found->data() + found->size(), c.frame.data() + c.frame.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, LinkLayer, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace av

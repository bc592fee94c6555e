#include "capture/core/datagram_delivery.h"

#include "capture/core/checksum.h"
#include "capture/core/link_type.h"
#include "tests/capture/ipv4_bytes.h"
#include "tests/capture/recording_sink.h"

#include <gtest/gtest.h>

namespace av {
namespace {

using test::ipv4Bytes;
using test::RecordingSink;

std::uint16_t totalLengthOf(const std::vector<std::uint8_t>& d) {
    return static_cast<std::uint16_t>((d[2] << 8) | d[3]);
}

bool headerChecksumOk(const std::vector<std::uint8_t>& d) {
    return internetChecksum(ByteView(d.data(), 20)) == 0;
}

TEST(DatagramDelivery, HandsOverTheDatagramWithItsTimestamp) {
    DatagramDelivery delivery;
    RecordingSink sink;
    const auto datagram = ipv4Bytes(1500);
    ASSERT_TRUE(delivery.deliver(link_type::kRaw, datagram, 1203498303000005, sink));
    ASSERT_EQ(sink.received.size(), 1u);
    EXPECT_EQ(sink.received[0].bytes, datagram);
    EXPECT_EQ(sink.received[0].micros, 1203498303000005);
}

TEST(DatagramDelivery, DeliversNothingForOtherProtocols) {
    DatagramDelivery delivery;
    RecordingSink sink;
    auto ipv6 = ipv4Bytes(80);
    ipv6[0] = 0x60;
    EXPECT_FALSE(delivery.deliver(link_type::kRaw, ipv6, 0, sink));
    EXPECT_TRUE(sink.received.empty());
}

// Segments larger than the total-length field can say (big TCP) carry 0 there: their length
// is what was captured, up to the largest length the field can hold.
struct ZeroLengthCase {
    std::size_t captured;
    std::size_t delivered;
};

void PrintTo(const ZeroLengthCase& c, std::ostream* os) {
    *os << c.captured << " bytes";
}

class ZeroTotalLength : public ::testing::TestWithParam<ZeroLengthCase> {};

TEST_P(ZeroTotalLength, TakesItsLengthFromTheCapture) {
    const auto [captured, expected] = GetParam();
    const auto datagram = test::withZeroTotalLength(ipv4Bytes(captured, 6, 7));
    ASSERT_EQ(totalLengthOf(datagram), 0);
    ASSERT_TRUE(headerChecksumOk(datagram));

    DatagramDelivery delivery;
    RecordingSink sink;
    ASSERT_TRUE(delivery.deliver(link_type::kRaw, datagram, 42, sink));
    ASSERT_EQ(sink.received.size(), 1u);
    const auto& got = sink.received[0].bytes;
    ASSERT_EQ(got.size(), expected);
    EXPECT_EQ(totalLengthOf(got), expected);
    EXPECT_TRUE(headerChecksumOk(got)) << "the header checksum follows the new length";
    // Everything but the two changed header fields is the captured bytes.
    for (std::size_t i = 0; i < expected; ++i) {
        if (i < 2 || (i > 3 && i < 10) || i > 11) {
            ASSERT_EQ(got[i], datagram[i]) << "byte " << i;
        }
    }
    EXPECT_EQ(sink.received[0].micros, 42);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ZeroTotalLength,
                         ::testing::Values(ZeroLengthCase{21, 21}, ZeroLengthCase{30000, 30000},
                                           ZeroLengthCase{65535, 65535},
                                           ZeroLengthCase{70000, 65535}));

TEST(DatagramDelivery, BareHeaderWithZeroLengthStaysAsCaptured) {
    const auto datagram = test::withZeroTotalLength(ipv4Bytes(20));
    DatagramDelivery delivery;
    RecordingSink sink;
    ASSERT_TRUE(delivery.deliver(link_type::kRaw, datagram, 0, sink));
    ASSERT_EQ(sink.received.size(), 1u);
    EXPECT_EQ(sink.received[0].bytes, datagram);
}

TEST(DatagramDelivery, ARepairedDatagramLeavesTheNextOneAlone) {
    DatagramDelivery delivery;
    RecordingSink sink;
    const auto big = ipv4Bytes(70000, 6, 1);
    const auto normal = ipv4Bytes(100, 6, 2);
    ASSERT_TRUE(delivery.deliver(link_type::kRaw, big, 1, sink));
    ASSERT_TRUE(delivery.deliver(link_type::kRaw, normal, 2, sink));
    ASSERT_EQ(sink.received.size(), 2u);
    EXPECT_EQ(sink.received[1].bytes, normal);
}

} // namespace
} // namespace av

#include "capture/core/captured_segment.h"
#include "capture/core/checksum.h"
#include "datagram_builder.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace av {
namespace {

using test::buildDatagram;
using test::DatagramSpec;
using test::kIpChecksumOffset;
using test::kTcpChecksumOffset;

TEST(InternetChecksum, MatchesTheWorkedExampleAndPadsOddLengths) {
    // The example of RFC 1071 section 3: sum DDF2, checksum 220D.
    const std::array<std::uint8_t, 8> example{0x00, 0x01, 0xF2, 0x03, 0xF4, 0xF5, 0xF6, 0xF7};
    EXPECT_EQ(internetChecksum(example), 0x220D);
    // An odd last byte is the high half of its word: AB -> word AB00.
    const std::array<std::uint8_t, 1> odd{0xAB};
    EXPECT_EQ(internetChecksum(odd), static_cast<std::uint16_t>(~0xAB00));
    EXPECT_EQ(internetChecksum(ByteView{}), 0xFFFF);
    // Carries out of the low 16 bits are folded back in.
    const std::array<std::uint8_t, 4> carry{0xFF, 0xFF, 0x00, 0x02};
    EXPECT_EQ(internetChecksum(carry), static_cast<std::uint16_t>(~0x0002));
}

struct Built {
    std::vector<std::uint8_t> datagram;
    CapturedSegment segment;
};

Built build(const DatagramSpec& fields) {
    Built b{buildDatagram(fields), {}};
    const auto s = parseSegment(b.datagram);
    EXPECT_TRUE(s);
    if (s)
        b.segment = *s;
    return b;
}

TEST(SegmentChecksums, ValidDatagramsPass) {
    std::vector<DatagramSpec> fieldSets(4);
    fieldSets[1].payload = {1, 2, 3, 4, 5, 6, 7, 8};
    fieldSets[2].ipOptionBytes = 12;
    fieldSets[2].tcpOptionBytes = 8;
    fieldSets[2].payload.assign(1400, 0xFF); // many carries
    fieldSets[3].source = {255, 255, 255, 255};
    fieldSets[3].destination = {255, 255, 255, 254};
    fieldSets[3].sourcePort = 0xFFFF;
    for (const auto& fields : fieldSets) {
        const auto b = build(fields);
        EXPECT_TRUE(ipHeaderChecksumOk(b.datagram, b.segment));
        EXPECT_TRUE(tcpChecksumOk(b.datagram, b.segment));
    }
}

TEST(SegmentChecksums, OddTcpLengthPadsTheLastByte) {
    // 20-byte TCP header plus one payload byte: a TCP length of 21.
    auto b = build(test::withPayload({0x5A}));
    ASSERT_EQ(b.segment.totalLength - b.segment.ipHeaderLength, 21);
    EXPECT_TRUE(tcpChecksumOk(b.datagram, b.segment));
    // The last byte counts in the high half of its word: moving its value into the low half
    // (as a sum that padded on the wrong side would see) must fail.
    b.datagram.back() = 0x00;
    b.datagram.push_back(0x5A); // captured beyond total, outside the sum
    EXPECT_FALSE(tcpChecksumOk(b.datagram, b.segment));
}

TEST(SegmentChecksums, AnyFlippedByteFails) {
    const auto original = build(test::withPayload({10, 20, 30, 40, 50}));
    for (std::size_t i = 0; i < original.datagram.size(); ++i) {
        auto d = original.datagram;
        d[i] ^= 0x20;
        const bool inIpHeader = i < static_cast<std::size_t>(original.segment.ipHeaderLength);
        EXPECT_EQ(ipHeaderChecksumOk(d, original.segment), !inIpHeader) << i;
        // The TCP sum takes the total length, the protocol byte and the addresses from the
        // IPv4 header; its other fields are outside.
        const bool coveredByTcp = !inIpHeader || i == 2 || i == 3 || i == 9 || (i >= 12 && i < 20);
        const auto reparsed = parseSegment(d);
        EXPECT_EQ(reparsed && tcpChecksumOk(d, *reparsed), !coveredByTcp) << i;
    }
}

TEST(SegmentChecksums, ZeroChecksumFieldFails) {
    // A sender that leaves the checksum to its network card puts 0 there.
    auto b = build(test::withPayload({1, 2, 3}));
    const std::size_t field = b.segment.tcpHeaderStart + kTcpChecksumOffset;
    b.datagram[field] = 0;
    b.datagram[field + 1] = 0;
    EXPECT_FALSE(tcpChecksumOk(b.datagram, b.segment));
    EXPECT_TRUE(ipHeaderChecksumOk(b.datagram, b.segment));

    b.datagram[kIpChecksumOffset] = 0;
    b.datagram[kIpChecksumOffset + 1] = 0;
    EXPECT_FALSE(ipHeaderChecksumOk(b.datagram, b.segment));
}

TEST(SegmentChecksums, PseudoHeaderUsesTheHeadersProtocolByte) {
    auto fields = test::withPayload({1, 2, 3});
    fields.protocol = 17;
    const auto fromHeader = build(fields);
    EXPECT_TRUE(tcpChecksumOk(fromHeader.datagram, fromHeader.segment));

    fields.pseudoHeaderProtocol = 6;
    const auto withConstantSix = build(fields);
    EXPECT_FALSE(tcpChecksumOk(withConstantSix.datagram, withConstantSix.segment));
}

TEST(SegmentChecksums, LengthsPointingOutsideTheBufferFail) {
    const auto b = build(test::withPayload({1, 2, 3, 4}));
    struct Case {
        const char* what;
        int ipHeaderLength;
        std::uint16_t totalLength;
        bool ipOk;
        bool tcpOk;
    };
    const Case cases[] = {
        {"as parsed", 20, b.segment.totalLength, true, true},
        {"total beyond the buffer", 20, static_cast<std::uint16_t>(b.datagram.size() + 1), true,
         false},
        {"total 65535", 20, 0xFFFF, true, false},
        {"total below the header length", 20, 10, true, false},
        {"header length beyond the buffer", 60, b.segment.totalLength, false, false},
        {"header length 0", 0, b.segment.totalLength, false, false},
        {"header length negative", -4, b.segment.totalLength, false, false},
    };
    for (const auto& c : cases) {
        CapturedSegment s = b.segment;
        s.ipHeaderLength = c.ipHeaderLength;
        s.totalLength = c.totalLength;
        EXPECT_EQ(ipHeaderChecksumOk(b.datagram, s), c.ipOk) << c.what;
        EXPECT_EQ(tcpChecksumOk(b.datagram, s), c.tcpOk) << c.what;
    }
}

} // namespace
} // namespace av

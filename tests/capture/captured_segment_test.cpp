/*
 * Checks how raw IPv4 datagrams are turned into segment descriptions, along with the address
 * helpers and checksum tests that work with them. Most tests build a datagram from a DatagramSpec,
 * sometimes damage its bytes, and pass it to parseSegment(), which yields a description or
 * nothing. The description holds offsets and lengths, so segmentPayload() and the checksum
 * functions need the buffer passed in again. The last test runs that whole path over every
 * shortened copy of several datagrams.
 */
#include "capture/core/captured_segment.h"
#include "capture/core/checksum.h"
#include "capture/core/raw_address.h"
#include "capture/core/segment_direction.h"
#include "datagram_builder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace av {
namespace {

using test::buildDatagram;
using test::DatagramSpec;

std::vector<std::uint8_t> bytes(std::initializer_list<int> values) {
    std::vector<std::uint8_t> v;
    for (int x : values)
        v.push_back(static_cast<std::uint8_t>(x));
    return v;
}

TEST(RawAddress, EqualsTheHeaderBytesAsTheyStand) {
    const std::uint8_t wire[4] = {192, 168, 0, 2};
    std::uint32_t inMemory = 0;
    // Copying the bytes gives the expected value on any host: 0x0200A8C0 on a little-endian
    // machine, 0xC0A80002 on a big-endian one.
    std::memcpy(&inMemory, wire, 4); // what a network-order s_addr holds
    EXPECT_EQ(rawAddress(192, 168, 0, 2), inMemory);
    EXPECT_EQ(loadRawAddress(wire), inMemory);
    EXPECT_EQ(rawAddressFromText("192.168.0.2"), inMemory);
    EXPECT_EQ(addressOctets(inMemory), (std::array<std::uint8_t, 4>{192, 168, 0, 2}));
}

TEST(RawAddress, TextMustBeAStrictDottedQuad) {
    // This and the all-ones address have the same value in either byte order, so the literals need
    // no conversion.
    EXPECT_EQ(rawAddressFromText("0.0.0.0"), 0u);
    EXPECT_EQ(rawAddressFromText("255.255.255.255"), 0xFFFFFFFFu);
    for (const char* bad : {"", "1.2.3", "1.2.3.4.5", "256.1.1.1", "1.2.3.4 ", " 1.2.3.4", "1..3.4",
                            "1.2.3.0004", "a.b.c.d", "1.2.3.-4"})
        EXPECT_FALSE(rawAddressFromText(bad)) << bad;
}

TEST(ParseSegment, ReadsEveryHeaderField) {
    DatagramSpec fields;
    fields.source = {10, 0, 0, 5};
    fields.destination = {192, 168, 0, 2};
    fields.sourcePort = 3000;
    fields.destinationPort = 7915;
    fields.flags = 0x18;
    // The top bit is set and the four bytes differ, so a sign extension or a swapped byte order
    // would show.
    fields.sequence = 0x89ABCDEFu;
    // The options stretch the headers to 20 + 4 = 24 and 20 + 12 = 32 bytes, which puts the
    // payload at offset 56 and makes the total 61.
    fields.ipOptionBytes = 4;
    fields.tcpOptionBytes = 12;
    fields.payload = bytes({1, 2, 3, 4, 5});
    const auto d = buildDatagram(fields);

    const auto s = parseSegment(d);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->ipHeaderLength, 24);
    EXPECT_EQ(s->totalLength, 24 + 32 + 5);
    EXPECT_EQ(s->protocol, kIpProtocolTcp);
    EXPECT_EQ(s->sourceAddress, rawAddress(10, 0, 0, 5));
    EXPECT_EQ(s->destinationAddress, rawAddress(192, 168, 0, 2));
    EXPECT_EQ(s->tcpHeaderStart, 24u);
    EXPECT_EQ(s->sourcePort, 3000);
    EXPECT_EQ(s->destinationPort, 7915);
    EXPECT_EQ(s->sequence, 0x89ABCDEFu);
    EXPECT_EQ(s->tcpHeaderLength, 32);
    EXPECT_EQ(s->flags, 0x18);
    EXPECT_FALSE(s->closing);
    EXPECT_EQ(s->payloadStart, 56u);
    EXPECT_EQ(s->payloadLength, 5);
    EXPECT_FALSE(s->headersExceedTotal);
    const ByteView payload = segmentPayload(d, *s);
    EXPECT_EQ(std::vector<std::uint8_t>(payload.begin(), payload.end()), fields.payload);
}

// Either bit, 0x01 for FIN or 0x04 for RST, is enough whatever else is set. 0xEA has many bits set
// but neither of those, and flags still has to come back unmasked.
TEST(ParseSegment, ClosingIsFinOrRst) {
    struct Case {
        std::uint8_t flags;
        bool closing;
    };
    const Case cases[] = {
        {0x11, true},  {0x04, true},  {0x14, true},  {0x01, true},  {0x02, false},
        {0x10, false}, {0x18, false}, {0x00, false}, {0xEA, false},
    };
    for (const auto& c : cases) {
        DatagramSpec fields;
        fields.flags = c.flags;
        const auto s = parseSegment(buildDatagram(fields));
        ASSERT_TRUE(s);
        EXPECT_EQ(s->flags, c.flags);
        EXPECT_EQ(s->closing, c.closing) << int{c.flags};
    }
}

TEST(ParseSegment, FewerBytesThanTotalLengthIsShort) {
    DatagramSpec fields;
    fields.payload = bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    auto d = buildDatagram(fields);
    ASSERT_EQ(d.size(), 52u);
    // 40 bytes hold both headers in full, yet the datagram declares 52. A segment with part of its
    // payload missing is refused, not shortened.
    d.resize(40);
    EXPECT_FALSE(parseSegment(d));
}

TEST(ParseSegment, BytesBeyondTotalLengthAreIgnored) {
    DatagramSpec fields;
    fields.payload = bytes({7, 8});
    auto d = buildDatagram(fields);
    d.insert(d.end(), 6, 0xEE); // link-layer padding after a small datagram
    const auto s = parseSegment(d);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->payloadLength, 2);
    EXPECT_EQ(segmentPayload(d, *s).size(), 2u);
    // Both checksums have to stop at the declared total length; the 0xEE bytes would spoil a sum
    // taken over the whole buffer.
    EXPECT_TRUE(ipHeaderChecksumOk(d, *s));
    EXPECT_TRUE(tcpChecksumOk(d, *s));
}

TEST(ParseSegment, IpHeaderLengthBelowTwentyIsDropped) {
    for (int nibble = 0; nibble < 5; ++nibble) {
        auto d = buildDatagram({});
        // The low nibble counts 4-byte words, so even the largest value tried, 4, gives 16 bytes,
        // less than the fixed header. The high nibble keeps the version at 4.
        d[0] = static_cast<std::uint8_t>(0x40 | nibble);
        EXPECT_FALSE(parseSegment(d)) << nibble;
    }
}

TEST(ParseSegment, HeadersTheBufferCannotHoldAreShort) {
    struct Case {
        const char* what;
        std::size_t captured;
        std::uint8_t ihlNibble;
        std::uint16_t total;
    };
    // No total here exceeds the captured size, so the refusals come from the header checks and not
    // from a short datagram. The flags byte sits at offset 13 of the TCP header, so 20 + 13 = 33
    // bytes just miss it. A nibble of 15 claims a 60-byte header, and 8 claims 32, leaving 8 bytes
    // for TCP.
    const Case cases[] = {
        {"empty", 0, 5, 0},
        {"part of the IPv4 header", 19, 5, 0},
        {"IPv4 header but no TCP bytes", 20, 5, 20},
        {"TCP flags byte missing", 33, 5, 20},
        {"IPv4 header length past the end", 40, 15, 40},
        {"options leave no room for TCP bytes", 40, 8, 40},
    };
    for (const auto& c : cases) {
        auto d = buildDatagram({});
        d[0] = static_cast<std::uint8_t>(0x40 | c.ihlNibble);
        // The header is edited before the resize, since some cases keep too few bytes to hold
        // these fields.
        test::setTotalLength(d, c.total);
        d.resize(c.captured);
        EXPECT_FALSE(parseSegment(d)) << c.what;
    }
}

TEST(ParseSegment, HeaderLengthsBeyondTotalLeaveNoPayload) {
    struct Case {
        const char* what;
        std::uint16_t total;
        std::uint8_t dataOffsetNibble;
    };
    // The built datagram has 60 bytes, 20 of them payload. A data offset of 15 makes the headers
    // 20 + 60 = 80 against a total of 60, and the totals of 10 and 30 fall short of 20 and 40.
    const Case cases[] = {
        {"TCP header length beyond total", 60, 15},
        {"total shorter than the IPv4 header", 10, 5},
        {"total shorter than both headers", 30, 5},
    };
    for (const auto& c : cases) {
        auto d = buildDatagram(test::withPayload(
            bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20})));
        test::setTotalLength(d, c.total);
        d[20 + 12] = static_cast<std::uint8_t>(c.dataOffsetNibble << 4);
        const auto s = parseSegment(d);
        // Unlike the short buffers above, these datagrams still parse, because the header fields
        // can be read. The mismatch is reported through headersExceedTotal, with no payload and a
        // failed TCP checksum.
        ASSERT_TRUE(s) << c.what;
        EXPECT_EQ(s->payloadLength, 0) << c.what;
        EXPECT_TRUE(s->headersExceedTotal) << c.what;
        EXPECT_TRUE(segmentPayload(d, *s).empty()) << c.what;
        EXPECT_FALSE(tcpChecksumOk(d, *s)) << c.what;
    }
}

TEST(ParseSegment, HeadersExactlyFillingTotalGiveEmptyPayload) {
    DatagramSpec ack;
    ack.flags = kTcpAck;
    const auto d = buildDatagram(ack);
    const auto s = parseSegment(d);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->payloadLength, 0);
    // Headers of 20 + 20 bytes equal the total of 40, and the flag is for headers that go beyond
    // the total, not ones that fill it.
    EXPECT_FALSE(s->headersExceedTotal);
    EXPECT_TRUE(segmentPayload(d, *s).empty());
}

// Every prefix of a valid datagram goes through the whole per-datagram path. Each prefix is
// its own exactly sized allocation, so a read past its end shows up under the sanitizers.
TEST(ParseSegment, EveryTruncationStaysInsideTheBuffer) {
    std::vector<DatagramSpec> fieldSets(4);
    fieldSets[1].payload = bytes({1, 2, 3});
    fieldSets[2].ipOptionBytes = 8;
    fieldSets[2].tcpOptionBytes = 40;
    fieldSets[2].payload = bytes({9, 8, 7, 6, 5, 4, 3, 2, 1});
    // A protocol other than TCP still parses, so this set takes the same path as the others.
    fieldSets[3].protocol = 17;
    fieldSets[3].payload = bytes({0x42});
    const std::uint32_t local[] = {rawAddress(192, 168, 0, 2), 0};
    const std::uint16_t ports[] = {7915, 0};

    for (const auto& fields : fieldSets) {
        const auto full = buildDatagram(fields);
        for (std::size_t cut = 0; cut <= full.size(); ++cut) {
            const std::vector<std::uint8_t> prefix(full.begin(),
                                                   full.begin() + static_cast<std::ptrdiff_t>(cut));
            const auto s = parseSegment(prefix);
            // The total length in the header stays that of the full datagram, so every shorter
            // prefix is refused.
            EXPECT_EQ(s.has_value(), cut == full.size()) << cut;
            if (!s)
                continue;
            const ByteView payload = segmentPayload(prefix, *s);
            EXPECT_LE(payload.size(), prefix.size());
            EXPECT_TRUE(ipHeaderChecksumOk(prefix, *s));
            EXPECT_TRUE(tcpChecksumOk(prefix, *s));
            // The results are ignored; the calls are here to run the classification code on these
            // segments too.
            classifyForServer(*s, local, 7915);
            classifyForClient(*s, ports, local);
        }
        // A segment described from the whole datagram, checked against a cut buffer.
        const auto whole = parseSegment(full);
        ASSERT_TRUE(whole);
        for (std::size_t cut = 0; cut < full.size(); ++cut) {
            const std::vector<std::uint8_t> prefix(full.begin(),
                                                   full.begin() + static_cast<std::ptrdiff_t>(cut));
            EXPECT_FALSE(tcpChecksumOk(prefix, *whole)) << cut;
            // The IPv4 checksum needs just the IPv4 header, so failure is required only while the
            // cut falls inside it.
            if (cut < static_cast<std::size_t>(whole->ipHeaderLength)) {
                EXPECT_FALSE(ipHeaderChecksumOk(prefix, *whole)) << cut;
            }
            EXPECT_TRUE(segmentPayload(prefix, *whole).size() <= prefix.size());
        }
    }
}

} // namespace
} // namespace av

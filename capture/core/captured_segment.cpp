/*
 * Reads the header fields of one datagram into a CapturedSegment, from which segmentPayload()
 * later cuts the payload. Lengths are compared with the captured size before the bytes they lead
 * to are read.
 */
#include "capture/core/captured_segment.h"

#include "capture/core/raw_address.h"

namespace av {

std::optional<CapturedSegment> parseSegment(ByteView datagram) {
    const std::size_t received = datagram.size();
    if (received < kMinIpHeaderLength)
        return std::nullopt;
    const std::uint8_t* ip = datagram.data();

    CapturedSegment s;
    // The nibble counts 32-bit words: 0x45 gives 5 * 4 = 20.
    s.ipHeaderLength = (ip[0] & 0x0F) * 4;
    s.totalLength = loadU16Be(ip + 2);
    // Extra bytes after the datagram, such as link padding, pass this test.
    if (received < s.totalLength)
        return std::nullopt;
    // A header length below the fixed part would put the TCP header inside the IPv4 header.
    const auto ihl = static_cast<std::size_t>(s.ipHeaderLength);
    if (ihl < kMinIpHeaderLength || !fits(received, ihl, kTcpBytesRead))
        return std::nullopt;

    s.protocol = ip[9];
    s.sourceAddress = loadRawAddress(ip + 12);
    s.destinationAddress = loadRawAddress(ip + 16);

    const std::uint8_t* tcp = ip + ihl;
    s.tcpHeaderStart = ihl;
    s.sourcePort = loadU16Be(tcp);
    s.destinationPort = loadU16Be(tcp + 2);
    s.sequence = loadU32Be(tcp + 4);
    s.tcpHeaderLength = (tcp[12] >> 4) * 4;
    s.flags = tcp[13];
    s.closing = (s.flags & kTcpClosingFlags) != 0;

    s.payloadStart = ihl + static_cast<std::size_t>(s.tcpHeaderLength);
    // Signed, so that an excess shows as negative: a total of 40 with headers of 20 and 32 gives
    // -12, flagged and stored as payload length 0.
    const int remaining = int{s.totalLength} - s.ipHeaderLength - s.tcpHeaderLength;
    s.headersExceedTotal = remaining < 0;
    s.payloadLength = remaining < 0 ? 0 : remaining;
    return s;
}

ByteView segmentPayload(ByteView datagram, const CapturedSegment& segment) {
    const auto length =
        static_cast<std::size_t>(segment.payloadLength > 0 ? segment.payloadLength : 0);
    // Guards against a datagram shorter than the one the segment was parsed from.
    if (length == 0 || !fits(datagram.size(), segment.payloadStart, length))
        return {};
    return datagram.subspan(segment.payloadStart, length);
}

} // namespace av

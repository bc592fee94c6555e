#pragma once
// The header walk of one captured IPv4 datagram carrying (as far as the walk cares) TCP.
//
// The walk reads only the fixed header fields it needs, straight from the buffer, and never a
// byte outside what was captured. The buffer may hold more bytes than the datagram's total
// length (link padding); everything past the total length is ignored except as a bound.

#include "common/byte_order.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace av {

inline constexpr std::uint8_t kIpProtocolTcp = 6;
inline constexpr std::size_t kMinIpHeaderLength = 20;
// The walk reads TCP bytes 0-13 (ports, sequence number, data offset, flags).
inline constexpr std::size_t kTcpBytesRead = 14;

inline constexpr std::uint8_t kTcpFin = 0x01;
inline constexpr std::uint8_t kTcpSyn = 0x02;
inline constexpr std::uint8_t kTcpRst = 0x04;
inline constexpr std::uint8_t kTcpAck = 0x10;
inline constexpr std::uint8_t kTcpClosingFlags = kTcpFin | kTcpRst;

struct CapturedSegment {
    int ipHeaderLength = 0; // low nibble of byte 0, times 4; at least 20
    std::uint16_t totalLength = 0;
    std::uint8_t protocol = 0; // byte 9; not checked by the walk
    // Raw addresses (see raw_address.h): the header bytes as they stand, compared for equality.
    std::uint32_t sourceAddress = 0;
    std::uint32_t destinationAddress = 0;
    std::size_t tcpHeaderStart = 0; // = ipHeaderLength
    std::uint16_t sourcePort = 0;   // host order
    std::uint16_t destinationPort = 0;
    std::uint32_t sequence = 0;   // TCP bytes 4-7: the number of the payload's first byte
    int tcpHeaderLength = 0;      // high nibble of TCP byte 12, times 4
    std::uint8_t flags = 0;       // TCP byte 13
    bool closing = false;         // FIN or RST
    std::size_t payloadStart = 0; // ipHeaderLength + tcpHeaderLength
    int payloadLength = 0;        // total - both header lengths, 0 when that is negative
    // Both header lengths together exceed the total length: the segment has no payload.
    // The server monitor goes on with an empty payload; the client monitor drops it.
    bool headersExceedTotal = false;
};

// nullopt = "short": fewer bytes captured than the total length says, an IPv4 header length
// below 20, or a buffer that does not hold the IPv4 header and TCP bytes 0-13. The caller
// drops such a datagram silently.
std::optional<CapturedSegment> parseSegment(ByteView datagram);

// The payload bytes; empty when there are none. Always inside `datagram`.
ByteView segmentPayload(ByteView datagram, const CapturedSegment& segment);

} // namespace av

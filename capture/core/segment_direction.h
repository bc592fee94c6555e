#pragma once
// Which way a captured segment travels relative to a game server, as each monitor decides it.

#include "capture/core/captured_segment.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace av {

// Local addresses the server monitor knows (from its host-name lookup).
inline constexpr std::size_t kServerLocalAddressSlots = 4;
// Server ports and local addresses the client monitor knows.
inline constexpr std::size_t kClientServerPortSlots = 8;
inline constexpr std::size_t kClientLocalAddressSlots = 8;

enum class SegmentDirection { NotOurs, ToServer, FromServer };

// The server monitor counts traffic towards its server as positive.
constexpr int serverMonitorSign(SegmentDirection d) {
    return d == SegmentDirection::ToServer ? 1 : d == SegmentDirection::FromServer ? -1 : 0;
}

// The client monitor takes the player's side: what the server sends is positive.
constexpr int clientMonitorSign(SegmentDirection d) {
    return d == SegmentDirection::FromServer ? 1 : d == SegmentDirection::ToServer ? -1 : 0;
}

// Server monitor, one listening port. The destination port is tested first, so a segment with
// both ports equal to serverPort can only be ToServer. The protocol byte is not looked at: a
// UDP datagram with matching ports is classified like a TCP segment. The address list is read
// up to its first 0 entry and at most kServerLocalAddressSlots entries.
SegmentDirection classifyForServer(const CapturedSegment& segment,
                                   std::span<const std::uint32_t> localAddresses,
                                   std::uint16_t serverPort);

// Client monitor, several server ports and local addresses (each list read up to its first 0
// entry and at most 8 entries). Only TCP counts. The first listed port that equals the source
// port (FromServer) or else the destination port (ToServer) proposes a direction; the first
// local address that equals the destination (or else the source) address confirms it, or
// rejects the segment when it points the other way.
SegmentDirection classifyForClient(const CapturedSegment& segment,
                                   std::span<const std::uint16_t> serverPorts,
                                   std::span<const std::uint32_t> localAddresses);

} // namespace av

#pragma once
// Finding the IPv4 datagram inside a captured link-layer frame.

#include "common/byte_order.h"

#include <optional>

namespace av {

// The IPv4 datagram in `frame`, for the link types a Linux capture or a capture file brings:
// Ethernet (with 802.1Q/802.1ad tags), Linux cooked v1 and v2, raw IP and BSD loopback/null.
// `linkType` is one of link_type.h's numbers. nullopt for anything else: other link
// types, other network protocols, a frame too short for its link header, or a datagram whose
// version field is not 4.
std::optional<ByteView> ipv4Datagram(int linkType, ByteView frame);

} // namespace av

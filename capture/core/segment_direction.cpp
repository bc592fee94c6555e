#include "capture/core/segment_direction.h"

#include <algorithm>

namespace av {

namespace {

// The slots up to the first empty one, never more than `slots`.
template <typename T> std::span<const T> listedEntries(std::span<const T> list, std::size_t slots) {
    const auto bounded = list.first(std::min(list.size(), slots));
    const auto end = std::find(bounded.begin(), bounded.end(), T{0});
    return bounded.first(static_cast<std::size_t>(end - bounded.begin()));
}

bool isListed(std::span<const std::uint32_t> addresses, std::uint32_t address) {
    return std::find(addresses.begin(), addresses.end(), address) != addresses.end();
}

} // namespace

SegmentDirection classifyForServer(const CapturedSegment& segment,
                                   std::span<const std::uint32_t> localAddresses,
                                   std::uint16_t serverPort) {
    const auto local = listedEntries(localAddresses, kServerLocalAddressSlots);
    if (segment.destinationPort == serverPort)
        return isListed(local, segment.destinationAddress) ? SegmentDirection::ToServer
                                                           : SegmentDirection::NotOurs;
    if (segment.sourcePort == serverPort)
        return isListed(local, segment.sourceAddress) ? SegmentDirection::FromServer
                                                      : SegmentDirection::NotOurs;
    return SegmentDirection::NotOurs;
}

SegmentDirection classifyForClient(const CapturedSegment& segment,
                                   std::span<const std::uint16_t> serverPorts,
                                   std::span<const std::uint32_t> localAddresses) {
    if (segment.protocol != kIpProtocolTcp)
        return SegmentDirection::NotOurs;

    auto candidate = SegmentDirection::NotOurs;
    for (const std::uint16_t port : listedEntries(serverPorts, kClientServerPortSlots)) {
        if (segment.sourcePort == port) {
            candidate = SegmentDirection::FromServer;
            break;
        }
        if (segment.destinationPort == port) {
            candidate = SegmentDirection::ToServer;
            break;
        }
    }
    if (candidate == SegmentDirection::NotOurs)
        return SegmentDirection::NotOurs;

    for (const std::uint32_t address : listedEntries(localAddresses, kClientLocalAddressSlots)) {
        if (address == segment.destinationAddress)
            return candidate == SegmentDirection::FromServer ? candidate
                                                             : SegmentDirection::NotOurs;
        if (address == segment.sourceAddress)
            return candidate == SegmentDirection::ToServer ? candidate : SegmentDirection::NotOurs;
    }
    return SegmentDirection::NotOurs;
}

} // namespace av

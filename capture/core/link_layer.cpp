#include "capture/core/link_layer.h"

#include "capture/core/link_type.h"

#include <cstddef>
#include <cstdint>

namespace av {

namespace {

constexpr std::uint16_t kEtherTypeIpv4 = 0x0800;
constexpr std::uint16_t kEtherTypeVlan = 0x8100;
constexpr std::uint16_t kEtherTypeQinQ = 0x88A8;
constexpr std::uint16_t kEtherTypeQinQOld = 0x9100;
constexpr std::size_t kVlanTagLength = 4;
// Stacked tags beyond this are not real traffic; the bound keeps the walk short.
constexpr int kMaxVlanTags = 4;

constexpr std::size_t kEthernetTypeOffset = 12;
constexpr std::size_t kCookedTypeOffset = 14; // Linux cooked v1: 16-byte header
constexpr std::size_t kCooked2Length = 20;    // Linux cooked v2: protocol first
constexpr std::size_t kNullHeaderLength = 4;  // address family, 4 bytes
constexpr std::uint32_t kFamilyInet = 2;      // AF_INET on every system

std::optional<ByteView> ipv4At(ByteView frame, std::size_t start) {
    if (start >= frame.size())
        return std::nullopt;
    ByteView datagram = frame.subspan(start);
    if ((datagram[0] >> 4) != 4)
        return std::nullopt;
    return datagram;
}

// An EtherType field at `typeOffset`, possibly a run of VLAN tags, then the payload.
std::optional<ByteView> afterEtherType(ByteView frame, std::size_t typeOffset) {
    for (int tags = 0; tags <= kMaxVlanTags; ++tags) {
        const auto type = readU16Be(frame, typeOffset);
        if (!type)
            return std::nullopt;
        if (*type == kEtherTypeIpv4)
            return ipv4At(frame, typeOffset + 2);
        if (*type != kEtherTypeVlan && *type != kEtherTypeQinQ && *type != kEtherTypeQinQOld)
            return std::nullopt;
        typeOffset += kVlanTagLength;
    }
    return std::nullopt;
}

std::optional<ByteView> afterFamily(ByteView frame) {
    const auto family = readU32Be(frame, 0);
    // The family is in the byte order of the machine that wrote it (kNull) or in network
    // order (kLoop); accept AF_INET either way.
    if (!family || (*family != kFamilyInet && *family != (kFamilyInet << 24)))
        return std::nullopt;
    return ipv4At(frame, kNullHeaderLength);
}

} // namespace

std::optional<ByteView> ipv4Datagram(int linkType, ByteView frame) {
    switch (linkType) {
    case link_type::kEthernet:
        return afterEtherType(frame, kEthernetTypeOffset);
    case link_type::kLinuxCooked:
        return afterEtherType(frame, kCookedTypeOffset);
    case link_type::kLinuxCooked2: {
        const auto type = readU16Be(frame, 0);
        if (!type || *type != kEtherTypeIpv4)
            return std::nullopt;
        return ipv4At(frame, kCooked2Length);
    }
    case link_type::kRaw:
    case link_type::kRawOldNumber:
    case link_type::kIpv4:
        return ipv4At(frame, 0);
    case link_type::kNull:
    case link_type::kLoop:
        return afterFamily(frame);
    default:
        return std::nullopt;
    }
}

} // namespace av

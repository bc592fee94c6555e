#pragma once
// Small IPv4 datagrams and link-layer frames around them, built byte by byte.

#include "capture/core/checksum.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace av::test {

inline void storeHeaderChecksum(std::vector<std::uint8_t>& d) {
    d[10] = d[11] = 0;
    const std::uint16_t sum = internetChecksum(ByteView(d.data(), 20));
    d[10] = static_cast<std::uint8_t>(sum >> 8);
    d[11] = static_cast<std::uint8_t>(sum);
}

// A datagram of `total` bytes (at least 20): a valid IPv4 header from 10.88.0.2 to 10.88.0.1
// with the given protocol, then a counting pattern that starts at `seed`. Above 65535 bytes
// the total-length field is 0, as the kernel sends such (big TCP) segments.
inline std::vector<std::uint8_t> ipv4Bytes(std::size_t total, std::uint8_t protocol = 17,
                                           std::uint8_t seed = 0) {
    std::vector<std::uint8_t> d(total, 0);
    d[0] = 0x45;
    d[2] = static_cast<std::uint8_t>(total > 0xFFFF ? 0 : total >> 8);
    d[3] = static_cast<std::uint8_t>(total > 0xFFFF ? 0 : total);
    d[8] = 64;
    d[9] = protocol;
    const std::uint8_t addresses[8] = {10, 88, 0, 2, 10, 88, 0, 1};
    for (std::size_t i = 0; i < 8; ++i)
        d[12 + i] = addresses[i];
    for (std::size_t i = 20; i < total; ++i)
        d[i] = static_cast<std::uint8_t>(seed + i);
    storeHeaderChecksum(d);
    return d;
}

// The same datagram with 0 in its total-length field and a header checksum to match.
inline std::vector<std::uint8_t> withZeroTotalLength(std::vector<std::uint8_t> d) {
    d[2] = d[3] = 0;
    storeHeaderChecksum(d);
    return d;
}

inline std::vector<std::uint8_t> concat(std::vector<std::uint8_t> head,
                                        const std::vector<std::uint8_t>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// Ethernet: two MAC addresses, then each 16-bit type in turn (VLAN tags add their TCI).
inline std::vector<std::uint8_t> ethernetHeader(std::vector<std::uint16_t> types) {
    std::vector<std::uint8_t> h = {2, 0, 0, 0, 0, 1, 2, 0, 0, 0, 0, 2};
    for (std::size_t i = 0; i < types.size(); ++i) {
        h.push_back(static_cast<std::uint8_t>(types[i] >> 8));
        h.push_back(static_cast<std::uint8_t>(types[i]));
        if (i + 1 < types.size()) {
            h.push_back(0x00); // tag control: VLAN 5
            h.push_back(0x05);
        }
    }
    return h;
}

} // namespace av::test

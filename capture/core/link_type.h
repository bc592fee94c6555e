#pragma once
// The link-layer header types the capture reads IPv4 from, by the numbers capture files give
// them (the LINKTYPE_ registry). A Linux live capture reports the same numbers, raw IP aside:
// it says 12, which older capture files use too.

namespace av::link_type {

inline constexpr int kNull = 0;           // BSD loopback: the address family, host byte order
inline constexpr int kEthernet = 1;       // Ethernet, with or without 802.1Q/802.1ad tags
inline constexpr int kRawOldNumber = 12;  // raw IP, as live captures and old files number it
inline constexpr int kRaw = 101;          // raw IP (IPv4 or IPv6)
inline constexpr int kLoop = 108;         // OpenBSD loopback: the address family, network order
inline constexpr int kLinuxCooked = 113;  // Linux cooked v1
inline constexpr int kIpv4 = 228;         // raw IPv4 only
inline constexpr int kLinuxCooked2 = 276; // Linux cooked v2

} // namespace av::link_type

#pragma once
// An IPv4 address or network as a range of addresses in numeric order, so that the history
// finds a network's sessions through an index over whole-number addresses.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace av {

struct Ipv4Range {
    std::uint32_t low = 0;
    std::uint32_t high = 0;

    bool contains(std::uint32_t address) const { return address >= low && address <= high; }
    bool operator==(const Ipv4Range&) const = default;
};

// "A.B.C.D" (one address) or "A.B.C.D/N" with N 0-32 (the host bits of the address are
// ignored). Each part is 1-3 decimal digits, at most 255; nothing else is accepted.
std::optional<Ipv4Range> parseIpv4Range(std::string_view text);

// The numeric form of a dotted address ("10.0.0.1" -> 0x0A000001), or nullopt.
std::optional<std::uint32_t> parseIpv4Address(std::string_view text);

std::string dottedIpv4(std::uint32_t address);

} // namespace av

#pragma once
// IPv4 addresses as the capture layer compares them.
//
// A "raw address" is the 32-bit value whose four bytes in memory are the address's octets in
// wire order, exactly as they stand at bytes 12-15 / 16-19 of an IPv4 header. It is the value a
// network-order `in_addr.s_addr` holds (what inet_pton, getaddrinfo and getifaddrs hand out),
// so addresses from the OS can be compared with captured ones without conversion. Its numeric
// value depends on the host's byte order: never do arithmetic or ordering on it, only equality;
// 0 (0.0.0.0) marks an empty slot in an address list.
//
// Core code builds one from octets with rawAddress(192, 168, 0, 2) or from dotted text with
// rawAddressFromText("192.168.0.2"); both give the same value as the captured bytes
// C0 A8 00 02.

#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <string_view>

namespace av {

constexpr std::uint32_t rawAddress(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
    return std::bit_cast<std::uint32_t>(std::array<std::uint8_t, 4>{a, b, c, d});
}

// The caller has proved that four bytes are readable at p.
constexpr std::uint32_t loadRawAddress(const std::uint8_t* p) {
    return rawAddress(p[0], p[1], p[2], p[3]);
}

// The octets in wire order (first is the leftmost of the dotted form).
constexpr std::array<std::uint8_t, 4> addressOctets(std::uint32_t raw) {
    return std::bit_cast<std::array<std::uint8_t, 4>>(raw);
}

// Strict dotted quad: four decimal numbers 0-255 separated by dots, nothing else.
constexpr std::optional<std::uint32_t> rawAddressFromText(std::string_view text) {
    std::array<std::uint8_t, 4> octets{};
    std::size_t pos = 0;
    for (std::size_t i = 0; i < octets.size(); ++i) {
        if (i > 0) {
            if (pos >= text.size() || text[pos] != '.')
                return std::nullopt;
            ++pos;
        }
        unsigned value = 0;
        std::size_t digits = 0;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && digits < 3) {
            value = value * 10 + static_cast<unsigned>(text[pos] - '0');
            ++pos;
            ++digits;
        }
        if (digits == 0 || value > 255)
            return std::nullopt;
        octets[i] = static_cast<std::uint8_t>(value);
    }
    if (pos != text.size())
        return std::nullopt;
    return std::bit_cast<std::uint32_t>(octets);
}

} // namespace av

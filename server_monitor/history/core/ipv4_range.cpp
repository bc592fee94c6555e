/*
 * Converts between dotted IPv4 text and whole numbers, and turns an address or network into the
 * range it covers. The parsers refuse the whole text at the first bad part, so a caller can take a
 * failure to mean that the text is something else, such as a user name.
 */
#include "server_monitor/history/core/ipv4_range.h"

#include <array>

namespace av {

namespace {

// 1-3 digits, at most `max`.
std::optional<unsigned> parseSmallNumber(std::string_view text, unsigned max) {
    // The length check keeps the value within 999, so the sum can't overflow. Leading zeros are
    // accepted and read as decimal: "010" is 10.
    if (text.empty() || text.size() > 3)
        return std::nullopt;
    unsigned value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value > max)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<std::uint32_t> parseIpv4Address(std::string_view text) {
    std::uint32_t address = 0;
    for (int part = 0; part < 4; ++part) {
        // The fourth part takes all the text that is left, so a fifth part or trailing characters
        // fail the digit check.
        const std::size_t dot = part < 3 ? text.find('.') : text.size();
        if (dot == std::string_view::npos)
            return std::nullopt;
        const auto value = parseSmallNumber(text.substr(0, dot), 255);
        if (!value)
            return std::nullopt;
        address = (address << 8) | *value;
        text = dot < text.size() ? text.substr(dot + 1) : std::string_view();
    }
    return address;
}

std::optional<Ipv4Range> parseIpv4Range(std::string_view text) {
    const std::size_t slash = text.find('/');
    const auto address = parseIpv4Address(text.substr(0, slash));
    if (!address)
        return std::nullopt;
    if (slash == std::string_view::npos)
        return Ipv4Range{*address, *address};
    const auto bits = parseSmallNumber(text.substr(slash + 1), 32);
    if (!bits)
        return std::nullopt;
    // /0 has its own case because shifting a 32-bit value by 32 is undefined. With /24 the mask is
    // 0xFFFFFF00, and A.B.C.D/24 covers A.B.C.0 to A.B.C.255.
    const std::uint32_t mask = *bits == 0 ? 0u : ~std::uint32_t{0} << (32 - *bits);
    return Ipv4Range{*address & mask, (*address & mask) | ~mask};
}

std::string dottedIpv4(std::uint32_t address) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        if (!text.empty())
            text += '.';
        text += std::to_string((address >> shift) & 0xFFu);
    }
    return text;
}

} // namespace av

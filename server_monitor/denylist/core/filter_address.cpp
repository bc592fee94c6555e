#include "server_monitor/denylist/core/filter_address.h"

#include "capture/core/raw_address.h"

#include <array>
#include <cstddef>

namespace av {

namespace {

constexpr bool isIntegerBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The integer at the start of a part, as the C library's decimal reading takes it; nothing
// when the part has no digits. The magnitude saturates far above 255, which is all that
// matters to the caller.
bool leadingInteger(std::string_view part, long long& value) {
    std::size_t i = 0;
    while (i < part.size() && isIntegerBlank(part[i]))
        ++i;
    bool negative = false;
    if (i < part.size() && (part[i] == '+' || part[i] == '-')) {
        negative = part[i] == '-';
        ++i;
    }
    const std::size_t firstDigit = i;
    long long magnitude = 0;
    for (; i < part.size() && part[i] >= '0' && part[i] <= '9'; ++i) {
        if (magnitude < 1'000'000)
            magnitude = magnitude * 10 + (part[i] - '0');
    }
    if (i == firstDigit)
        return false;
    value = negative ? -magnitude : magnitude;
    return true;
}

} // namespace

std::uint32_t filterAddress(std::string_view text) {
    std::array<std::uint8_t, 4> octets{};
    std::size_t parts = 0;
    std::size_t pos = 0;
    while (parts < octets.size()) {
        const std::size_t dot = text.find('.', pos);
        const std::string_view part =
            text.substr(pos, dot == std::string_view::npos ? std::string_view::npos : dot - pos);
        long long value = 0;
        if (!leadingInteger(part, value))
            break;
        if (value < 0 || value > 255)
            return rawAddress(0, 0, 0, 0);
        octets[parts++] = static_cast<std::uint8_t>(value);
        if (dot == std::string_view::npos)
            break;
        pos = dot + 1;
    }
    if (parts < octets.size())
        return rawAddress(255, 255, 255, 255);
    return rawAddress(octets[0], octets[1], octets[2], octets[3]);
}

bool isContiguousMask(std::uint32_t rawMask) {
    const auto o = addressOctets(rawMask);
    const std::uint32_t mask = (std::uint32_t{o[0]} << 24) | (std::uint32_t{o[1]} << 16) |
                               (std::uint32_t{o[2]} << 8) | std::uint32_t{o[3]};
    const std::uint32_t hostBits = ~mask;
    // The host bits must be one run of ones at the low end: adding one clears them all.
    return (hostBits & (hostBits + 1)) == 0;
}

bool isListableDenyAddress(std::string_view text) {
    const auto raw = rawAddressFromText(text);
    return raw && *raw != rawAddress(0, 0, 0, 0);
}

} // namespace av

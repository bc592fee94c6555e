#pragma once
// Frames built byte by byte for the protocol tests, independent of the writers under test.

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace av::test {

using Bytes = std::vector<std::uint8_t>;

inline void appendU32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A frame whose length field says `length`, whatever the payload's real size.
inline Bytes rawFrame(std::uint32_t length, std::uint32_t type, const Bytes& payload = {}) {
    Bytes b;
    appendU32(b, length);
    appendU32(b, type);
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
}

// A well-formed frame: L = payload size + 4.
inline Bytes frame(std::uint32_t type, const Bytes& payload = {}) {
    return rawFrame(static_cast<std::uint32_t>(payload.size() + 4), type, payload);
}

// A payload of n bytes that differ from each other, so misplaced bytes show.
inline Bytes pattern(std::size_t n, std::uint8_t seed = 1) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i)
        b[i] = static_cast<std::uint8_t>(seed + i * 7);
    return b;
}

inline Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

inline Bytes text(std::string_view s) {
    return Bytes(s.begin(), s.end());
}

} // namespace av::test

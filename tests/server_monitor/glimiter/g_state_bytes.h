#pragma once
// Payloads of the server frames the G limiter reads, built byte by byte.

#include <cstdint>
#include <vector>

namespace av::test {

using Bytes = std::vector<std::uint8_t>;

inline void putU16(Bytes& b, std::size_t off, std::uint16_t v) {
    b.at(off) = static_cast<std::uint8_t>(v);
    b.at(off + 1) = static_cast<std::uint8_t>(v >> 8);
}

inline void putU32(Bytes& b, std::size_t off, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.at(off + i) = static_cast<std::uint8_t>(v >> (8 * i));
}

// Type 11 with layout B (versions 0 to 3): G in hundredths at +42; 77 bytes.
inline Bytes stateHundredths(std::uint32_t id, std::int16_t hundredths, std::uint16_t version = 3) {
    Bytes b(77, 0);
    putU32(b, 4, id);
    putU16(b, 8, version);
    putU16(b, 42, static_cast<std::uint16_t>(hundredths));
    return b;
}

// Type 11 with layout A (versions 4 and 5, or any later number): G in tenths at +62; 68 bytes.
inline Bytes stateTenths(std::uint32_t id, std::int8_t tenths, std::uint16_t version = 4) {
    Bytes b(68, 0);
    putU32(b, 4, id);
    putU16(b, 8, version);
    b.at(62) = static_cast<std::uint8_t>(tenths);
    return b;
}

// Type 5: object kind at +0, owner at +2, id at +4; 140 bytes.
inline Bytes addObject(std::uint32_t id, std::uint16_t kind = 0, std::uint16_t owner = 1) {
    Bytes b(140, 0);
    putU16(b, 0, kind);
    putU16(b, 2, owner);
    putU32(b, 4, id);
    return b;
}

// Type 13: the id at +0.
inline Bytes removeObject(std::uint32_t id) {
    Bytes b(4, 0);
    putU32(b, 0, id);
    return b;
}

} // namespace av::test

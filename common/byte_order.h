#pragma once
// Bounds-checked readers and writers of fixed-width integers in a byte buffer.
// Every read states its offset and checks it against the buffer's size first; a read that
// would run past the end yields std::nullopt (or false for writes) and touches nothing.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace av {

using ByteView = std::span<const std::uint8_t>;
using MutableByteView = std::span<std::uint8_t>;

constexpr bool fits(std::size_t size, std::size_t offset, std::size_t width) {
    return offset <= size && width <= size - offset;
}

// Unchecked loads for callers that have already proved the bound.
constexpr std::uint16_t loadU16Be(const std::uint8_t* p) {
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}
constexpr std::uint16_t loadU16Le(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
constexpr std::uint32_t loadU32Be(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}
constexpr std::uint32_t loadU32Le(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
           (std::uint32_t{p[3]} << 24);
}

constexpr std::optional<std::uint8_t> readU8(ByteView b, std::size_t off) {
    if (!fits(b.size(), off, 1))
        return std::nullopt;
    return b[off];
}
constexpr std::optional<std::uint16_t> readU16Be(ByteView b, std::size_t off) {
    if (!fits(b.size(), off, 2))
        return std::nullopt;
    return loadU16Be(b.data() + off);
}
constexpr std::optional<std::uint32_t> readU32Be(ByteView b, std::size_t off) {
    if (!fits(b.size(), off, 4))
        return std::nullopt;
    return loadU32Be(b.data() + off);
}
constexpr std::optional<std::uint16_t> readU16Le(ByteView b, std::size_t off) {
    if (!fits(b.size(), off, 2))
        return std::nullopt;
    return loadU16Le(b.data() + off);
}
constexpr std::optional<std::uint32_t> readU32Le(ByteView b, std::size_t off) {
    if (!fits(b.size(), off, 4))
        return std::nullopt;
    return loadU32Le(b.data() + off);
}
constexpr std::optional<std::int16_t> readI16Le(ByteView b, std::size_t off) {
    auto v = readU16Le(b, off);
    if (!v)
        return std::nullopt;
    return static_cast<std::int16_t>(*v);
}
constexpr std::optional<std::int32_t> readI32Le(ByteView b, std::size_t off) {
    auto v = readU32Le(b, off);
    if (!v)
        return std::nullopt;
    return static_cast<std::int32_t>(*v);
}

constexpr bool writeU16Le(MutableByteView b, std::size_t off, std::uint16_t v) {
    if (!fits(b.size(), off, 2))
        return false;
    b[off] = static_cast<std::uint8_t>(v);
    b[off + 1] = static_cast<std::uint8_t>(v >> 8);
    return true;
}
constexpr bool writeU32Le(MutableByteView b, std::size_t off, std::uint32_t v) {
    if (!fits(b.size(), off, 4))
        return false;
    for (int i = 0; i < 4; ++i)
        b[off + i] = static_cast<std::uint8_t>(v >> (8 * i));
    return true;
}
constexpr bool writeU16Be(MutableByteView b, std::size_t off, std::uint16_t v) {
    if (!fits(b.size(), off, 2))
        return false;
    b[off] = static_cast<std::uint8_t>(v >> 8);
    b[off + 1] = static_cast<std::uint8_t>(v);
    return true;
}
constexpr bool writeU32Be(MutableByteView b, std::size_t off, std::uint32_t v) {
    if (!fits(b.size(), off, 4))
        return false;
    for (int i = 0; i < 4; ++i)
        b[off + i] = static_cast<std::uint8_t>(v >> (8 * (3 - i)));
    return true;
}

} // namespace av

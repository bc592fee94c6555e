#pragma once
// Fixed-width game text: a byte string of at most N-1 bytes, always NUL-terminated, kept
// without any character-set conversion. Longer input is cut, never rejected; an embedded
// NUL ends the text, as it does in the game's fields.

#include "common/byte_order.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace av {

template <std::size_t N>
class FixedText {
    static_assert(N >= 1 && N <= 65536);

public:
    static constexpr std::size_t kCapacity = N - 1; // bytes of text, the NUL not counted

    FixedText() = default;
    explicit FixedText(std::string_view text) { assign(text); }

    // Takes bytes up to the first NUL or the end of text, cut at the capacity.
    void assign(std::string_view text) {
        std::size_t n = 0;
        while (n < text.size() && n < kCapacity && text[n] != '\0')
            ++n;
        if (n > 0) // an empty view may carry a null pointer, which memcpy must not see
            std::memcpy(buf_.data(), text.data(), n);
        buf_[n] = '\0';
        len_ = n;
    }

    // Reads a NUL-terminated text from a field of the given bytes (which may run to the end
    // of a frame); the text ends at the first NUL, at the field's end or at the capacity.
    void assignField(ByteView field) {
        assign(std::string_view(reinterpret_cast<const char*>(field.data()), field.size()));
    }

    void clear() {
        buf_[0] = '\0';
        len_ = 0;
    }

    std::string_view view() const { return {buf_.data(), len_}; }
    const char* c_str() const { return buf_.data(); }
    std::size_t size() const { return len_; }
    bool empty() const { return len_ == 0; }

    friend bool operator==(const FixedText& a, const FixedText& b) { return a.view() == b.view(); }

private:
    std::array<char, N> buf_{};
    std::size_t len_ = 0;
};

// Field widths of the game's texts (bytes, NUL included).
using UserName = FixedText<16>;  // at most 15 characters
using ItemName = FixedText<32>;  // aircraft, pack and start-position names: at most 31
using HostName = FixedText<256>; // at most 255

// The bytes of a NUL-terminated text that starts at offset and may run to the end of the
// buffer; empty when the offset lies beyond the buffer.
inline std::string_view textAt(ByteView b, std::size_t offset) {
    if (offset >= b.size())
        return {};
    const char* p = reinterpret_cast<const char*>(b.data()) + offset;
    std::size_t n = 0;
    const std::size_t limit = b.size() - offset;
    while (n < limit && p[n] != '\0')
        ++n;
    return {p, n};
}

} // namespace av

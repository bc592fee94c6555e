#pragma once
// The game's Shift-JIS (code page 932) to and from UTF-8, through the platform's own converter
// (iconv on Linux, the code-page functions on Windows), with one rule for what does not
// convert on both: a CP932 byte that does not begin a character becomes U+FFFD and the next
// byte is read afresh; a UTF-8 sequence that is not one, or names a character CP932 lacks,
// becomes '?' (a sequence cut by the end of the text, its bytes that are there).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace av {

// Empty when the platform has no converter for CP932.
std::optional<std::string> cp932ToUtf8(std::string_view cp932);
std::optional<std::string> utf8ToCp932(std::string_view utf8);

// The length of the UTF-8 sequence that starts with this byte (1 for a stray byte): how many
// bytes one '?' stands for.
constexpr std::size_t utf8SequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead < 0xF8)
        return 4;
    if (lead >= 0xE0)
        return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

} // namespace av

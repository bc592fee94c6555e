/*
 * Appends JSON values to a string the caller owns, so a whole document grows in one buffer. Text
 * is escaped byte by byte; game bytes take the same path, after a conversion by gameText unless
 * they are all ASCII. Numbers go through std::to_chars, which ignores the locale and so writes no
 * decimal comma.
 */
#include "server_monitor/status/core/json_text.h"

#include "common/game_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace av {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

void appendUnicodeEscape(std::string& out, unsigned char c) {
    out += "\\u00";
    out.push_back(kHexDigits[c >> 4]);
    out.push_back(kHexDigits[c & 0x0F]);
}

// The longest 64-bit integer takes 20 characters and the longest shortest-form double 24, so 32
// bytes suffice and result.ec is not read.
template <class T> void appendChars(std::string& out, T value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

} // namespace

void appendJsonString(std::string& out, std::string_view utf8) {
    out.push_back('"');
    for (const char ch : utf8) {
        // As a signed char, a byte from 0x80 up would be negative and pass the c < 0x20 test
        // below; unsigned, UTF-8 sequences reach the output unchanged.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '<':
        case '>':
        case '&':
            appendUnicodeEscape(out, c);
            break;
        default:
            if (c < 0x20 || c == 0x7F)
                appendUnicodeEscape(out, c);
            else
                out.push_back(ch);
        }
    }
    out.push_back('"');
}

void appendGameTextJson(std::string& out, std::string_view cp932) {
    // Most names are plain ASCII, which needs no conversion.
    const bool ascii = std::all_of(cp932.begin(), cp932.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii)
        appendJsonString(out, cp932);
    else
        appendJsonString(out, gameText(cp932));
}

void appendJsonNumber(std::string& out, std::int64_t value) {
    appendChars(out, value);
}

void appendJsonNumber(std::string& out, std::uint64_t value) {
    appendChars(out, value);
}

void appendJsonNumber(std::string& out, double value) {
    // JSON has no infinities or NaN.
    appendChars(out, std::isfinite(value) ? value : 0.0);
}

} // namespace av

/*
 * Turns game text into UTF-8 and typed text into code page 932. Pure ASCII is the same in both and
 * is returned without touching the codec. When the codec gives nothing, asciiOnly keeps the ASCII
 * bytes and puts a mark in place of the others.
 */
#include "common/game_text.h"

#include "common/cp932_codec.h"

namespace av {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD in UTF-8

// Marks bytes, not characters: a two-byte character gives two replacements.
std::string asciiOnly(std::string_view in, std::string_view replacement) {
    std::string out;
    for (unsigned char c : in) {
        if (c < 0x80)
            out.push_back(static_cast<char>(c));
        else
            out.append(replacement);
    }
    return out;
}

bool plainAscii(std::string_view text) {
    bool plain = true;
    for (unsigned char c : text)
        plain = plain && c < 0x80;
    return plain;
}

} // namespace

std::string gameText(std::string_view cp932) {
    if (plainAscii(cp932))
        return std::string(cp932);
    auto converted = cp932ToUtf8(cp932);
    return converted ? std::move(*converted) : asciiOnly(cp932, kReplacement);
}

std::string gameTextFromDisplay(std::string_view utf8) {
    if (plainAscii(utf8))
        return std::string(utf8);
    auto converted = utf8ToCp932(utf8);
    return converted ? std::move(*converted) : asciiOnly(utf8, "?");
}

void blankControlCharacters(std::string& text) {
    for (char& c : text) {
        // Where char is signed, a byte such as 0xE3 is negative and would pass the test below 0x20
        // without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            c = ' ';
    }
}

std::string consoleGameText(std::string_view cp932) {
    std::string text = gameText(cp932);
    blankControlCharacters(text);
    return text;
}

} // namespace av

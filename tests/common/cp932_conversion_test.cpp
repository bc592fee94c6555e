// The game text's conversion is the platform's own (iconv on Linux, the code-page functions on
// Windows); these cases run on both, so both give the same text for the same bytes.
#include "common/game_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace av {
namespace {

struct Case {
    std::string in;
    std::string out;
    const char* what;
};

TEST(Cp932Conversion, ShiftJisToUtf8) {
    const Case cases[] = {
        {"\x5C\x7E", "\\~", "0x5C and 0x7E are ASCII, not yen and overline"},
        {"\xB1\xDF", "\xEF\xBD\xB1\xEF\xBE\x9F", "half-width katakana"},
        {"\x88\x9F\x95\x5C", "\xE4\xBA\x9C\xE8\xA1\xA8", "kanji, one with 0x5C as trail"},
        {"\x87\x40\x87\x90", "\xE2\x91\xA0\xE2\x89\x92", "NEC row 13"},
        {"\xED\x40\xFA\x40", "\xE7\xBA\x8A\xE2\x85\xB0", "NEC-selected and IBM extensions"},
        {"\xF0\x40\xF9\xFC", "\xEE\x80\x80\xEE\x9D\x97", "user-defined area: private use"},
        {"\x81\x5C\x81\x60\x81\x7C", "\xE2\x80\x95\xEF\xBD\x9E\xEF\xBC\x8D",
         "dash, wave dash and minus as Windows reads them"},
        {"\x80", "\xEF\xBF\xBD", "0x80 is no character"},
        {"\xA0", "\xEF\xBF\xBD", "0xA0 is no character"},
        {"\xFD\xFE\xFF", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", "0xFD to 0xFF are none either"},
        {"a\x82", "a\xEF\xBF\xBD", "a lead byte cut by the end"},
        {"\x81\x0A"
         "b",
         "\xEF\xBF\xBD\x0A"
         "b",
         "a lead byte before a byte that is no trail"},
        {"\x85\x40", "\xEF\xBF\xBD@", "an unassigned pair: only its lead byte is lost"},
        {"\x82\xA0\x85\x40\x82\xA2", "\xE3\x81\x82\xEF\xBF\xBD@\xE3\x81\x84",
         "conversion goes on after a loss"},
        {std::string("\x82\xA0\0\x82\xA2", 5), std::string("\xE3\x81\x82\0\xE3\x81\x84", 7),
         "a NUL is kept"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gameText(c.in), c.out) << c.what;
}

TEST(Cp932Conversion, Utf8ToShiftJis) {
    const Case cases[] = {
        {"\xE4\xBA\x9C\xE8\xA1\xA8", "\x88\x9F\x95\x5C", "kanji"},
        {"\xEF\xBD\xB1", "\xB1", "half-width katakana"},
        {"\xE2\x89\x92", "\x81\xE0", "a character of two codes takes the JIS one"},
        {"\xEE\x80\x80", "\xF0\x40", "private use: the user-defined area"},
        {"\xC2\xA5\xE2\x80\xBE", "\x5C\x7E", "yen and overline in their JIS form"},
        {"\xE2\x80\x94\xE3\x80\x9C\xE2\x88\x92", "\x81\x5C\x81\x60\x81\x7C",
         "dash, wave dash and minus in their JIS form"},
        {"\xC2\xA2\xC2\xA3\xC2\xAC\xE2\x80\x96", "\x81\x91\x81\x92\x81\xCA\x81\x61",
         "cent, pound, not and double bar in their JIS form"},
        {"\xC2\x80", "?", "U+0080 is no character of CP932"},
        {"\xEF\xA3\xB0", "?", "nor U+F8F0, which Windows keeps for byte 0xA0"},
        {"\xC3\xA9", "?", "a character CP932 lacks"},
        {"a\xF0\x9F\x98\x80"
         "b",
         "a?b", "one '?' for a four-byte character"},
        {"\xED\xA0\x80"
         "c",
         "?c", "a surrogate is no character"},
        {"\xC0\xAF"
         "d",
         "?d", "nor an overlong form"},
        {"\xE3\x81"
         "ef",
         "?f", "a sequence cut short takes its length of bytes"},
        {"x\xE3\x81", "x?", "a sequence cut by the end"},
        {"\x80\xFF"
         "g",
         "??g", "stray bytes, one '?' each"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gameTextFromDisplay(c.in), c.out) << c.what;
}

// 64-bit FNV-1a over the conversions, each followed by a separator.
class Fingerprint {
public:
    void add(const std::string& text) {
        for (unsigned char c : text)
            mix(c);
        mix(0x100); // not a byte: keeps "ab"+"c" apart from "a"+"bc"
    }
    std::uint64_t value() const { return hash_; }

private:
    void mix(unsigned v) {
        hash_ ^= v;
        hash_ *= 0x100000001B3ull;
    }
    std::uint64_t hash_ = 0xCBF29CE484222325ull;
};

std::string utf8Of(std::uint32_t cp) {
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (cp >> 18));
        s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

// Every byte, every pair that starts with a high byte, every character of the Basic
// Multilingual Plane (surrogates as the invalid sequences they are) and a sample of the planes
// above, then mixed runs of random bytes: the fingerprints are those of the Linux converter,
// so a platform whose table differs anywhere fails here.
TEST(Cp932Conversion, EveryCodeConvertsAsOnLinux) {
    Fingerprint toUtf8;
    for (int a = 0; a < 0x100; ++a)
        toUtf8.add(gameText(std::string(1, static_cast<char>(a))));
    for (int a = 0x80; a < 0x100; ++a)
        for (int b = 0; b < 0x100; ++b)
            toUtf8.add(gameText(std::string{static_cast<char>(a), static_cast<char>(b)}));

    Fingerprint toCp932;
    for (std::uint32_t cp = 0x80; cp < 0x10000; ++cp)
        toCp932.add(gameTextFromDisplay(utf8Of(cp)));
    for (std::uint32_t cp = 0x10000; cp < 0x110000; cp += 0x1111)
        toCp932.add(gameTextFromDisplay(utf8Of(cp)));

    Fingerprint mixed;
    std::uint32_t seed = 12345;
    for (int run = 0; run < 4000; ++run) {
        std::string bytes;
        for (int i = 0; i < 12; ++i) {
            seed = seed * 1103515245u + 12345u;
            bytes += static_cast<char>(0x40 + (seed >> 16) % 0xC0); // mostly high bytes
        }
        mixed.add(gameText(bytes));
        mixed.add(gameTextFromDisplay(bytes));
    }

    EXPECT_EQ(toUtf8.value(), 0x307DE9CACB62E54Cull);
    EXPECT_EQ(toCp932.value(), 0x2EBCEFC5651642E6ull);
    EXPECT_EQ(mixed.value(), 0x6D0FFEBC380CD09Aull);
}

} // namespace
} // namespace av

#include "common/cp932_codec.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>

namespace av {

namespace {

constexpr UINT kCodePage = 932;
constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD in UTF-8

// Where the Windows table and the Linux build's (the C library's CP932) part, the Linux
// build's answer holds, so that a text converts the same on both.
//
// Five single bytes are no characters of CP932; Windows gives them code points of their own
// (U+0080 and private-use ones) only to carry them through a round trip.
constexpr unsigned char kNoCharacterBytes[] = {0x80, 0xA0, 0xFD, 0xFE, 0xFF};
bool carriedByteCodePoint(std::uint32_t cp) {
    return cp == 0x80 || (cp >= 0xF8F0 && cp <= 0xF8F3);
}

// Nine characters that JIS X 0208 names by other code points than Windows does: the Linux
// build takes both forms, Windows only through best fit, which would also take far more.
struct JisForm {
    std::uint32_t cp;
    std::string_view bytes;
};
constexpr JisForm kJisForms[] = {
    {0x00A2, "\x81\x91"}, // CENT SIGN
    {0x00A3, "\x81\x92"}, // POUND SIGN
    {0x00A5, "\x5C"},     // YEN SIGN
    {0x00AC, "\x81\xCA"}, // NOT SIGN
    {0x2014, "\x81\x5C"}, // EM DASH
    {0x2016, "\x81\x61"}, // DOUBLE VERTICAL LINE
    {0x203E, "\x7E"},     // OVERLINE
    {0x2212, "\x81\x7C"}, // MINUS SIGN
    {0x301C, "\x81\x60"}, // WAVE DASH
};

void appendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// The code point of the one character that `bytes` (one or two bytes) encode, if they are one.
std::optional<std::uint32_t> decodeCp932(std::string_view bytes) {
    if (bytes.size() == 1 &&
        std::find(std::begin(kNoCharacterBytes), std::end(kNoCharacterBytes),
                  static_cast<unsigned char>(bytes[0])) != std::end(kNoCharacterBytes))
        return std::nullopt;
    wchar_t wide[2];
    const int n = MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, bytes.data(),
                                      static_cast<int>(bytes.size()), wide, 2);
    if (n != 1)
        return std::nullopt;
    return static_cast<std::uint32_t>(wide[0]);
}

// The code point of one whole, well-formed UTF-8 sequence, as strict as iconv: no overlong
// forms, no surrogates, nothing past U+10FFFF.
std::optional<std::uint32_t> decodeUtf8(std::string_view seq) {
    const auto lead = static_cast<unsigned char>(seq[0]);
    if (seq.size() != utf8SequenceLength(lead))
        return std::nullopt; // cut by the end of the text
    if (seq.size() == 1)
        return lead < 0x80 ? std::optional<std::uint32_t>(lead) : std::nullopt;
    std::uint32_t cp = lead & (0x7F >> seq.size());
    for (std::size_t i = 1; i < seq.size(); ++i) {
        const auto c = static_cast<unsigned char>(seq[i]);
        if ((c & 0xC0) != 0x80)
            return std::nullopt;
        cp = (cp << 6) | (c & 0x3F);
    }
    constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kSmallest[seq.size()] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return std::nullopt;
    return cp;
}

// Appends the CP932 bytes of one code point; false when CP932 has no such character (no
// best-fit stand-ins: a character that is not there is not there).
bool appendCp932(std::string& out, std::uint32_t cp) {
    for (const JisForm& form : kJisForms) {
        if (form.cp == cp) {
            out.append(form.bytes);
            return true;
        }
    }
    if (carriedByteCodePoint(cp))
        return false;
    wchar_t wide[2];
    int units = 1;
    if (cp >= 0x10000) {
        wide[0] = static_cast<wchar_t>(0xD800 + ((cp - 0x10000) >> 10));
        wide[1] = static_cast<wchar_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        units = 2;
    } else {
        wide[0] = static_cast<wchar_t>(cp);
    }
    char bytes[8];
    BOOL usedDefault = FALSE;
    const int n = WideCharToMultiByte(kCodePage, WC_NO_BEST_FIT_CHARS, wide, units, bytes,
                                      sizeof bytes, nullptr, &usedDefault);
    if (n <= 0 || usedDefault)
        return false;
    out.append(bytes, static_cast<std::size_t>(n));
    return true;
}

} // namespace

std::optional<std::string> cp932ToUtf8(std::string_view cp932) {
    if (!IsValidCodePage(kCodePage))
        return std::nullopt;
    std::string out;
    out.reserve(cp932.size() * 3 / 2 + 4);
    std::size_t i = 0;
    while (i < cp932.size()) {
        const auto lead = static_cast<unsigned char>(cp932[i]);
        const std::size_t len = IsDBCSLeadByteEx(kCodePage, lead) && i + 1 < cp932.size() ? 2 : 1;
        if (const auto cp = decodeCp932(cp932.substr(i, len))) {
            appendUtf8(out, *cp);
            i += len;
        } else {
            out.append(kReplacement);
            ++i;
        }
    }
    return out;
}

std::optional<std::string> utf8ToCp932(std::string_view utf8) {
    if (!IsValidCodePage(kCodePage))
        return std::nullopt;
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const std::size_t len =
            std::min(utf8SequenceLength(static_cast<unsigned char>(utf8[i])), utf8.size() - i);
        const auto cp = decodeUtf8(utf8.substr(i, len));
        if (!cp || !appendCp932(out, *cp))
            out.push_back('?');
        i += len;
    }
    return out;
}

} // namespace av

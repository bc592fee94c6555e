#include "common/game_text.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace av {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD in UTF-8

// The length of the UTF-8 sequence that starts with this byte (1 for a stray byte).
std::size_t utf8SequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead < 0xF8)
        return 4;
    if (lead >= 0xE0)
        return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

// One iconv descriptor per thread: iconv state is not shareable between threads. A character
// that does not convert is replaced: in UTF-8 output by U+FFFD for each byte, in CP932 output
// by '?' for each UTF-8 sequence.
class Cp932Converter {
public:
    explicit Cp932Converter(bool toUtf8)
        : toUtf8_(toUtf8),
          cd_(toUtf8 ? iconv_open("UTF-8", "CP932") : iconv_open("CP932", "UTF-8")) {}
    ~Cp932Converter() {
        if (cd_ != reinterpret_cast<iconv_t>(-1))
            iconv_close(cd_);
    }
    Cp932Converter(const Cp932Converter&) = delete;
    Cp932Converter& operator=(const Cp932Converter&) = delete;

    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    std::string convert(std::string_view in) {
        std::string out;
        out.reserve(in.size() * 3 / 2 + 4);
        char* src = const_cast<char*>(in.data());
        std::size_t srcLeft = in.size();
        char chunk[256];
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        while (srcLeft > 0) {
            char* dst = chunk;
            std::size_t dstLeft = sizeof chunk;
            const std::size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            out.append(chunk, static_cast<std::size_t>(dst - chunk));
            if (r != static_cast<std::size_t>(-1))
                continue;
            if (errno == E2BIG)
                continue;
            // EILSEQ or EINVAL (a lead byte cut at the end): replace and go on.
            std::size_t skip = 1;
            if (toUtf8_) {
                out.append(kReplacement);
            } else {
                out.push_back('?');
                skip = std::min(utf8SequenceLength(static_cast<unsigned char>(*src)), srcLeft);
            }
            src += skip;
            srcLeft -= skip;
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
        return out;
    }

private:
    bool toUtf8_;
    iconv_t cd_;
};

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
    thread_local Cp932Converter converter(true);
    return converter.ok() ? converter.convert(cp932) : asciiOnly(cp932, kReplacement);
}

std::string gameTextFromDisplay(std::string_view utf8) {
    if (plainAscii(utf8))
        return std::string(utf8);
    thread_local Cp932Converter converter(false);
    return converter.ok() ? converter.convert(utf8) : asciiOnly(utf8, "?");
}

void blankControlCharacters(std::string& text) {
    for (char& c : text) {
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

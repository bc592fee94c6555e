#include "common/game_text.h"

#include <cerrno>
#include <iconv.h>

namespace av {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD in UTF-8

// One iconv descriptor per thread: iconv state is not shareable between threads.
class Cp932Converter {
public:
    Cp932Converter() : cd_(iconv_open("UTF-8", "CP932")) {}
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
            // EILSEQ or EINVAL (a lead byte cut at the end): replace one byte and go on.
            out.append(kReplacement);
            ++src;
            --srcLeft;
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
        return out;
    }

private:
    iconv_t cd_;
};

std::string asciiOnly(std::string_view in) {
    std::string out;
    for (unsigned char c : in) {
        if (c < 0x80)
            out.push_back(static_cast<char>(c));
        else
            out.append(kReplacement);
    }
    return out;
}

} // namespace

std::string gameText(std::string_view cp932) {
    bool plain = true;
    for (unsigned char c : cp932)
        plain = plain && c < 0x80;
    if (plain)
        return std::string(cp932);
    thread_local Cp932Converter converter;
    return converter.ok() ? converter.convert(cp932) : asciiOnly(cp932);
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

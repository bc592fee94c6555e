/*
 * Converts between code page 932 and UTF-8 with iconv. Each direction has its own converter per
 * thread, opened at that thread's first call and kept for later ones. If iconv cannot open the
 * pair, the caller gets nothing; otherwise bad input is replaced and the conversion goes on to the
 * end.
 */
#include "common/cp932_codec.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace av {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD in UTF-8

// One iconv descriptor per thread: iconv state is not shareable between threads.
class Cp932Converter {
public:
    explicit Cp932Converter(bool toUtf8)
        : toUtf8_(toUtf8),
          cd_(toUtf8 ? iconv_open("UTF-8", "CP932") : iconv_open("CP932", "UTF-8")) {}
    ~Cp932Converter() {
        // iconv_open reports failure as -1, not null, and that value must not be closed.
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
        // Null arguments put the descriptor back in its initial state, since it is reused from
        // call to call.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        while (srcLeft > 0) {
            char* dst = chunk;
            std::size_t dstLeft = sizeof chunk;
            const std::size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            // iconv moves dst even when it reports an error, so the converted part is kept before
            // errno decides what follows.
            out.append(chunk, static_cast<std::size_t>(dst - chunk));
            if (r != static_cast<std::size_t>(-1))
                continue;
            // The chunk was full; the next round goes on from src with an empty one.
            if (errno == E2BIG)
                continue;
            // EILSEQ or EINVAL (a lead byte cut at the end): replace and go on.
            std::size_t skip = 1;
            if (toUtf8_) {
                out.append(kReplacement);
            } else {
                out.push_back('?');
                // Skipping the whole sequence gives one '?' per character; the min keeps a
                // sequence cut at the end from wrapping srcLeft below zero.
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

} // namespace

std::optional<std::string> cp932ToUtf8(std::string_view cp932) {
    thread_local Cp932Converter converter(true);
    if (!converter.ok())
        return std::nullopt;
    return converter.convert(cp932);
}

std::optional<std::string> utf8ToCp932(std::string_view utf8) {
    thread_local Cp932Converter converter(false);
    if (!converter.ok())
        return std::nullopt;
    return converter.convert(utf8);
}

} // namespace av

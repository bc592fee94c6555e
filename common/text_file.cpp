#include "common/text_file.h"

#include <string>

namespace av {

bool appendLine(const std::filesystem::path& file, std::string_view line) {
    std::string bytes;
    bytes.reserve(line.size() + 2);
    bytes.append(line);
    bytes.append("\r\n");
    std::ofstream out(file, std::ios::binary | std::ios::app);
    if (!out)
        return false;
    // One write call, so that lines of two writers never mix within a line.
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return !out.fail();
}

LineReader::LineReader(const std::filesystem::path& file, std::size_t maxLength)
    : file_(file, std::ios::binary), max_(maxLength) {
    if (file_.is_open())
        in_ = &file_;
}

LineReader::LineReader(std::istream& in, std::size_t maxLength) : in_(&in), max_(maxLength) {}

int LineReader::nextChar() {
    std::streambuf* sb = in_ ? in_->rdbuf() : nullptr;
    if (!sb || failed_)
        return kEndOfInput;
    using Traits = std::streambuf::traits_type;
    // The standard file buffer throws when the system's read fails (a folder, an I/O error);
    // that ends the input here, marked as a failure.
    try {
        const auto c = sb->sbumpc();
        if (Traits::eq_int_type(c, Traits::eof()))
            return kEndOfInput;
        if (c == '\n')
            return kEndOfLine;
        if (c == '\r' && Traits::eq_int_type(sb->sgetc(), Traits::to_int_type('\n'))) {
            sb->sbumpc();
            return kEndOfLine;
        }
        return static_cast<unsigned char>(Traits::to_char_type(c));
    } catch (...) {
        failed_ = true;
        return kEndOfInput;
    }
}

void LineReader::finishRest(std::ostream* out) {
    if (!restPending_)
        return;
    restPending_ = false;
    // The rest goes out in chunks, so its size never matters.
    char chunk[4096];
    std::size_t n = 0;
    int c = carry_;
    carry_ = kEndOfInput;
    while (c >= 0) {
        chunk[n++] = static_cast<char>(c);
        if (n == sizeof chunk) {
            if (out)
                out->write(chunk, static_cast<std::streamsize>(n));
            n = 0;
        }
        c = nextChar();
    }
    if (out && n > 0)
        out->write(chunk, static_cast<std::streamsize>(n));
}

bool LineReader::next(std::string& line) {
    finishRest(nullptr);
    line.clear();
    cut_ = false;
    int c = nextChar();
    if (c == kEndOfInput)
        return false;
    while (c >= 0) {
        if (line.size() == max_) {
            carry_ = c;
            restPending_ = true;
            cut_ = true;
            return true;
        }
        line.push_back(static_cast<char>(c));
        c = nextChar();
    }
    return true;
}

} // namespace av

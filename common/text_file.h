#pragma once
// Text files as the programs keep them: lines appended one at a time with CR LF ends, and
// reading line by line with a bound on how much of one line is ever held in memory.

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>

namespace av {

// Opens the file for appending (creating it), writes the line and CR LF, and closes it again,
// so nothing stays open between events. False when the file cannot be opened or written.
bool appendLine(const std::filesystem::path& file, std::string_view line);

// Reads lines from a file or a stream. A line ends at LF; a CR right before the LF is dropped
// (a CR elsewhere is kept). The last line may lack its end. Bytes are kept as they are,
// NULs included.
//
// A line longer than the cap is cut at the cap and the rest of that line is discarded: the
// next call starts at the following line. At most `maxLength` bytes of a line are held, so
// a file with one huge line costs no more memory than a well-formed one. A caller that must
// keep the whole line (a rewrite of the file) can instead copy the rest with copyRest()
// right after the cut line was returned.
class LineReader {
public:
    LineReader(const std::filesystem::path& file, std::size_t maxLength);
    LineReader(std::istream& in, std::size_t maxLength);

    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // False when the file could not be opened (a stream is always taken as open).
    bool isOpen() const { return in_ != nullptr; }

    // The next line without its end into `line`; false at the end of the input.
    bool next(std::string& line);

    // Whether reading stopped on an error of the file rather than at its end. A caller that
    // rewrites the file must not go on, or it would lose the part not read.
    bool failed() const { return failed_; }

    // Whether the line last returned was longer than the cap.
    bool cut() const { return cut_; }

    // Writes the part of the last line beyond the cap to `out` (no line end) and moves past
    // it; does nothing when the last line was not cut or its rest was already consumed.
    void copyRest(std::ostream& out) { finishRest(&out); }

    // Lets go of the file: a file that is still open cannot be replaced on Windows.
    void close() {
        file_.close();
        in_ = nullptr;
    }

private:
    // One character of the current line, or kEndOfLine / kEndOfInput.
    int nextChar();
    void finishRest(std::ostream* out);

    static constexpr int kEndOfLine = -2;
    static constexpr int kEndOfInput = -1;

    std::ifstream file_;
    std::istream* in_ = nullptr;
    std::size_t max_;
    int carry_ = kEndOfInput; // a character read past the cap, first of the rest
    bool restPending_ = false;
    bool cut_ = false;
    bool failed_ = false;
};

} // namespace av

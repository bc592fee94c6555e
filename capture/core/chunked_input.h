#pragma once
// A stream read in large chunks, with the next bytes in view: a capture file's records are
// looked at where they lie in the buffer, never read a byte at a time nor the file whole.

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace av {

class ChunkedInput {
public:
    // `input` must outlive this; it is read from its current position.
    explicit ChunkedInput(std::istream& input);

    // Brings the next `count` bytes into view at data() and returns how many are there: all
    // of them, or fewer at the end of the stream or after a read error (readError()). The
    // buffer grows to `count` when needed; the caller bounds `count`.
    std::size_t request(std::size_t count);

    // The bytes in view; valid until the next request().
    const std::uint8_t* data() const { return buffer_.data() + begin_; }

    // Drops `count` bytes from the front of the view (at most what request() returned).
    void consume(std::size_t count) { begin_ += count; }

    // How many bytes have been consumed since the start.
    std::uint64_t position() const { return consumedBefore_ + begin_; }

    // Whether a read failed other than by reaching the end, and the system's reason.
    bool readError() const { return !readErrorText_.empty(); }
    const std::string& readErrorText() const { return readErrorText_; }

private:
    void fill(std::size_t count);

    std::istream& input_;
    std::vector<std::uint8_t> buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    std::uint64_t consumedBefore_ = 0;
    bool atEnd_ = false;
    std::string readErrorText_;
};

} // namespace av

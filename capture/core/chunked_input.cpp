#include "capture/core/chunked_input.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace av {

namespace {

// Large enough that a file is read in few calls, small enough to stay in the cache.
constexpr std::size_t kChunk = 256 * 1024;

} // namespace

ChunkedInput::ChunkedInput(std::istream& input) : input_(input), buffer_(kChunk) {}

std::size_t ChunkedInput::request(std::size_t count) {
    if (end_ - begin_ < count && !atEnd_)
        fill(count);
    return std::min(count, end_ - begin_);
}

void ChunkedInput::fill(std::size_t count) {
    // What is still in view moves to the front, then the rest of the buffer is read into.
    if (begin_ != 0) {
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        consumedBefore_ += begin_;
        begin_ = 0;
    }
    if (buffer_.size() < count)
        buffer_.resize(count);
    while (end_ < count && !atEnd_) {
        errno = 0;
        input_.read(reinterpret_cast<char*>(buffer_.data() + end_),
                    static_cast<std::streamsize>(buffer_.size() - end_));
        const int error = errno;
        end_ += static_cast<std::size_t>(input_.gcount());
        if (input_.bad()) {
            atEnd_ = true;
            readErrorText_ = std::generic_category().message(error != 0 ? error : EIO);
        } else if (!input_) {
            atEnd_ = true;
        }
    }
}

} // namespace av

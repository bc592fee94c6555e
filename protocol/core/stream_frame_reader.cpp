#include "protocol/core/stream_frame_reader.h"

#include <algorithm>
#include <cstring>

namespace av {

void StreamFrameReader::reset() {
    pending_ = 0;
    ++resets_;
}

StreamFrameReader::FeedResult StreamFrameReader::drop() {
    reset();
    return FeedResult::DropConnection;
}

std::size_t StreamFrameReader::frameSize(const std::uint8_t* p) {
    const std::uint32_t length = loadU32Le(p);
    if (length < kFrameHeadSize - kFrameLengthFieldSize)
        return 0;
    const std::uint64_t size = std::uint64_t{length} + kFrameLengthFieldSize;
    return size <= kBufferSize ? static_cast<std::size_t>(size) : 0;
}

StreamFrameReader::Fill StreamFrameReader::fillPending(ByteView chunk, std::size_t& pos) {
    auto take = [&](std::size_t wanted) {
        const std::size_t n = std::min(wanted, chunk.size() - pos);
        std::memcpy(buffer_.data() + pending_, chunk.data() + pos, n);
        pending_ += n;
        pos += n;
    };
    if (pending_ < kFrameLengthFieldSize) {
        take(kFrameLengthFieldSize - pending_);
        if (pending_ < kFrameLengthFieldSize)
            return Fill::NeedMore;
    }
    // A kept tail of 4 bytes or more was checked when it was kept; a shorter one is checked
    // here, now that its length field is complete.
    const std::size_t size = frameSize(buffer_.data());
    if (size == 0)
        return Fill::Bad;
    take(size - pending_);
    return pending_ == size ? Fill::Complete : Fill::NeedMore;
}

bool StreamFrameReader::keep(ByteView tail) {
    // The loop in feed() leaves either fewer than 4 bytes or the start of a frame it has
    // already checked to fit the buffer; the test only guards the copy.
    if (tail.size() > kBufferSize)
        return false;
    std::memcpy(buffer_.data(), tail.data(), tail.size());
    pending_ = tail.size();
    return true;
}

} // namespace av

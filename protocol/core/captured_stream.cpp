#include "protocol/core/captured_stream.h"

#include <cstring>

namespace av {

void CapturedStream::clear() {
    seen_.clear();
    tailLength_ = 0;
    skip_ = 0;
}

std::size_t CapturedStream::frameSize(const std::uint8_t* p) {
    // The length is taken as signed, as the frame walk takes it: a huge value is no frame.
    const auto length = static_cast<std::int32_t>(loadU32Le(p));
    const std::int64_t size = std::int64_t{length} + std::int64_t{kFrameLengthFieldSize};
    return size < static_cast<std::int64_t>(kFrameHeadSize) ? 0 : static_cast<std::size_t>(size);
}

void CapturedStream::keep(ByteView cut) {
    tailLength_ = 0;
    if (cut.size() >= kFrameLengthFieldSize && frameSize(cut.data()) > kLargestGameFrame)
        return;
    if (cut.size() > tail_.size()) // a cut frame is shorter than its size, so this never holds
        return;
    std::memcpy(tail_.data(), cut.data(), cut.size());
    tailLength_ = cut.size();
}

std::size_t CapturedStream::complete(ByteView bytes, bool& whole) {
    whole = false;
    std::size_t taken = 0;
    if (tailLength_ < kFrameLengthFieldSize) {
        taken = std::min(kFrameLengthFieldSize - tailLength_, bytes.size());
        std::memcpy(tail_.data() + tailLength_, bytes.data(), taken);
        tailLength_ += taken;
        if (tailLength_ < kFrameLengthFieldSize)
            return taken;
    }
    const std::size_t size = frameSize(tail_.data());
    if (size == 0 || size > tail_.size() || size < tailLength_) {
        tailLength_ = 0;
        return 0;
    }
    const std::size_t n = std::min(size - tailLength_, bytes.size() - taken);
    std::memcpy(tail_.data() + tailLength_, bytes.data() + taken, n);
    tailLength_ += n;
    whole = tailLength_ == size;
    return taken + n;
}

void CapturedStream::dropTail() {
    if (tailLength_ >= kFrameLengthFieldSize)
        skip_ = frameSize(tail_.data()) - tailLength_;
    tailLength_ = 0;
}

} // namespace av

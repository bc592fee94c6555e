#include "protocol/core/captured_stream.h"

#include <algorithm>
#include <cstring>

namespace av {

void CapturedStream::clear() {
    seen_.clear();
    tailLength_ = 0;
    skip_ = 0;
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

CapturedStream::Continued CapturedStream::continueCut(ByteView payload) {
    if (tailLength_ == 0) {
        const std::size_t skipped = std::min(skip_, payload.size());
        skip_ -= skipped;
        return {{}, payload.subspan(skipped)};
    }
    bool whole = false;
    const std::size_t taken = complete(payload, whole);
    if (whole) {
        // The kept bytes stay in place until the walk keeps another cut frame, which it does
        // only after the completed one was handed on.
        const ByteView completed(tail_.data(), tailLength_);
        tailLength_ = 0;
        return {completed, payload.subspan(taken)};
    }
    if (tailLength_ > 0)
        return {};        // the whole payload went into the kept frame
    return {{}, payload}; // the kept frame was unusable: the payload is walked from its start
}

void CapturedStream::dropTail() {
    if (tailLength_ >= kFrameLengthFieldSize)
        skip_ = frameSize(tail_.data()) - tailLength_;
    tailLength_ = 0;
}

} // namespace av

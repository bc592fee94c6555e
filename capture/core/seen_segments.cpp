#include "capture/core/seen_segments.h"

#include <algorithm>

namespace av {

std::uint32_t SeenSegments::seenPrefix(std::uint32_t sequence, std::uint32_t length) {
    if (length == 0)
        return 0;
    // Extend the seen prefix while a remembered range holds its next byte; unsigned
    // differences keep this right across the wrap of the sequence numbers.
    std::uint32_t seen = 0;
    bool extended = true;
    while (extended && seen < length) {
        extended = false;
        const std::uint32_t at = sequence + seen;
        for (std::size_t i = 0; i < count_; ++i) {
            const Range& r = ranges_[i];
            const std::uint32_t offset = at - r.start;
            if (offset < r.length) {
                seen += std::min(r.length - offset, length - seen);
                extended = true;
                break;
            }
        }
    }
    if (seen < length) {
        ranges_[next_] = {sequence, length};
        next_ = (next_ + 1) % kRemembered;
        count_ = std::min(count_ + 1, kRemembered);
        nextSequence_ = static_cast<std::uint32_t>(sequence + length);
    }
    return seen;
}

void SeenSegments::clear() {
    count_ = 0;
    next_ = 0;
    nextSequence_ = kNoSequence;
}

} // namespace av

/*
 * Overwrites the oldest slot once the ring is full, and copies the lines out in order of arrival.
 */
#include "server_monitor/status/core/status_event_ring.h"

#include <utility>

namespace av {

void StatusEventRing::add(StatusEvent event) {
    lines_[next_] = std::move(event);
    next_ = (next_ + 1) % kStatusEventCapacity;
    if (size_ < kStatusEventCapacity)
        ++size_;
}

std::vector<StatusEvent> StatusEventRing::lines() const {
    std::vector<StatusEvent> out;
    out.reserve(size_);
    // Adding the capacity before subtracting keeps the unsigned value from wrapping. With 3 lines
    // and next_ at 3 this gives 0; when full with next_ at 5, it gives 5, the oldest line.
    const std::size_t first = (next_ + kStatusEventCapacity - size_) % kStatusEventCapacity;
    for (std::size_t i = 0; i < size_; ++i)
        out.push_back(lines_[(first + i) % kStatusEventCapacity]);
    return out;
}

} // namespace av

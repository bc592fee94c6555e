#include "capture/core/datagram_queue.h"

#include <algorithm>

namespace av {

DatagramQueue::DatagramQueue(std::size_t capacityBytes) : capacity_(capacityBytes) {
    filling_.reserve(capacity_);
    draining_.reserve(capacity_);
}

bool DatagramQueue::push(ByteView frame, std::int64_t timestampMicros) {
    std::lock_guard lock(mutex_);
    const std::size_t needed = sizeof(RecordHeader) + frame.size();
    if (needed > capacity_ - filling_.size()) {
        ++dropped_;
        return false;
    }
    RecordHeader header{};
    header.timestampMicros = timestampMicros;
    header.length = static_cast<std::uint32_t>(frame.size());
    const auto* headerBytes = reinterpret_cast<const std::uint8_t*>(&header);
    filling_.insert(filling_.end(), headerBytes, headerBytes + sizeof header);
    filling_.insert(filling_.end(), frame.begin(), frame.end());
    const bool wake = !wakePending_;
    wakePending_ = true;
    return wake;
}

std::uint64_t DatagramQueue::dropped() const {
    std::lock_guard lock(mutex_);
    return dropped_;
}

} // namespace av

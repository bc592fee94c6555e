#pragma once
// Captured frames on their way from a reader thread to the thread that delivers them: in the
// order they were captured, bounded in bytes. A frame that finds the queue full is dropped and
// counted; nothing waits.

#include "common/byte_order.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace av {

class DatagramQueue {
public:
    // At most `capacityBytes` of frames and their record headers wait at a time. Both halves
    // are reserved here, so neither side allocates per frame.
    explicit DatagramQueue(std::size_t capacityBytes);

    DatagramQueue(const DatagramQueue&) = delete;
    DatagramQueue& operator=(const DatagramQueue&) = delete;

    // From the reader. True when the consumer must be woken: the first frame since the last
    // take(). False also for a dropped frame (see dropped()).
    bool push(ByteView frame, std::int64_t timestampMicros);

    // From the consumer: everything queued so far, oldest first, handed to `each(frame,
    // timestamp)` outside the lock. The reader queues on meanwhile into the other half.
    template <typename Each> void take(Each&& each) {
        {
            std::lock_guard lock(mutex_);
            draining_.swap(filling_);
            filling_.clear();
            wakePending_ = false;
        }
        forEachRecord(draining_, each);
        draining_.clear();
    }

    // Frames dropped because the queue was full, since it was made.
    std::uint64_t dropped() const;

private:
    struct RecordHeader {
        std::int64_t timestampMicros;
        std::uint32_t length;
    };

    template <typename Each>
    static void forEachRecord(const std::vector<std::uint8_t>& bytes, Each& each) {
        std::size_t at = 0;
        while (at + sizeof(RecordHeader) <= bytes.size()) {
            RecordHeader header{};
            std::copy_n(bytes.data() + at, sizeof header, reinterpret_cast<std::uint8_t*>(&header));
            at += sizeof header;
            if (header.length > bytes.size() - at)
                return;
            each(ByteView(bytes.data() + at, header.length), header.timestampMicros);
            at += header.length;
        }
    }

    const std::size_t capacity_;
    mutable std::mutex mutex_;
    std::vector<std::uint8_t> filling_;  // the reader's half, under the lock
    std::vector<std::uint8_t> draining_; // the consumer's half, only inside take()
    bool wakePending_ = false;
    std::uint64_t dropped_ = 0;
};

} // namespace av

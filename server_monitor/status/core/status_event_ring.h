#pragma once
// The last events and chat lines the status shows: a ring of fixed capacity, so a long run
// holds no more than the page needs; the oldest line goes when a new one comes.

#include "server_monitor/status/core/status_snapshot.h"

#include <array>
#include <cstddef>
#include <vector>

namespace av {

inline constexpr std::size_t kStatusEventCapacity = 100;

class StatusEventRing {
public:
    void add(StatusEvent event);
    std::size_t size() const { return size_; }
    // Oldest first.
    std::vector<StatusEvent> lines() const;

private:
    std::array<StatusEvent, kStatusEventCapacity> lines_{};
    std::size_t next_ = 0;
    std::size_t size_ = 0;
};

} // namespace av

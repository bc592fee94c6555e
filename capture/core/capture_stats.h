#pragma once
// Counters of a running live capture, as the kernel reports them.

#include <cstdint>

namespace av {

struct CaptureStats {
    std::uint64_t received = 0;         // packets that passed the kernel filter
    std::uint64_t dropped = 0;          // of those, lost because the ring buffer was full
    std::uint64_t interfaceDropped = 0; // lost by the interface before capture saw them
};

} // namespace av

#pragma once
// This process's own figures for the status server: when it started, its resident memory and
// the CPU time it used, as the platform's folder reads them (/proc on Linux, the process's
// times and memory counters on Windows).

#include <cstdint>

namespace av {

struct ProcessFigures {
    double startTime = 0; // seconds since 1970
    std::uint64_t residentBytes = 0;
    double cpuSeconds = 0; // user and system
};

// Zeros for what the system does not give.
ProcessFigures readProcessFigures();

} // namespace av

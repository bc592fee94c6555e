#include "server_monitor/status/adapter/process_figures.h"

#include <windows.h>
#include <psapi.h>

namespace av {

namespace {

// A FILETIME counts 100 ns steps; as a point in time, from 1601-01-01.
constexpr double kFileTimeStepsPerSecond = 1e7;
constexpr std::uint64_t kStepsFrom1601To1970 = 116444736000000000ULL;

std::uint64_t steps(const FILETIME& time) {
    return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

} // namespace

ProcessFigures readProcessFigures() {
    ProcessFigures figures;
    HANDLE self = GetCurrentProcess();
    FILETIME created{};
    FILETIME exited{};
    FILETIME kernel{};
    FILETIME user{};
    if (GetProcessTimes(self, &created, &exited, &kernel, &user)) {
        figures.cpuSeconds =
            static_cast<double>(steps(kernel) + steps(user)) / kFileTimeStepsPerSecond;
        const std::uint64_t start = steps(created);
        if (start > kStepsFrom1601To1970)
            figures.startTime =
                static_cast<double>(start - kStepsFrom1601To1970) / kFileTimeStepsPerSecond;
    }
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    if (GetProcessMemoryInfo(self, &memory, sizeof memory))
        figures.residentBytes = memory.WorkingSetSize;
    return figures;
}

} // namespace av

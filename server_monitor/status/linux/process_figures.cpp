#include "server_monitor/status/adapter/process_figures.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace av {

namespace {

// The fields of /proc/self/stat after the command's name, which may hold blanks and ends at
// the last ')'.
bool readStatFields(std::uint64_t& utime, std::uint64_t& stime, std::uint64_t& startTicks) {
    std::ifstream in("/proc/self/stat");
    std::string line;
    if (!std::getline(in, line))
        return false;
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos)
        return false;
    std::istringstream fields(line.substr(close + 1));
    std::string field;
    // Field 3 (state) is the first after the name; utime is 14, stime 15, starttime 22.
    for (int index = 3; index <= 22 && fields >> field; ++index) {
        if (index == 14)
            utime = std::strtoull(field.c_str(), nullptr, 10);
        else if (index == 15)
            stime = std::strtoull(field.c_str(), nullptr, 10);
        else if (index == 22)
            startTicks = std::strtoull(field.c_str(), nullptr, 10);
    }
    return true;
}

// The boot time, seconds since 1970 ("btime" of /proc/stat).
std::uint64_t bootTime() {
    std::ifstream in("/proc/stat");
    std::string key;
    std::uint64_t value = 0;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        if (fields >> key && key == "btime" && fields >> value)
            return value;
    }
    return 0;
}

std::uint64_t residentPages() {
    std::ifstream in("/proc/self/statm");
    std::uint64_t size = 0;
    std::uint64_t resident = 0;
    in >> size >> resident;
    return in ? resident : 0;
}

} // namespace

ProcessFigures readProcessFigures() {
    ProcessFigures figures;
    const long ticks = ::sysconf(_SC_CLK_TCK);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    std::uint64_t utime = 0;
    std::uint64_t stime = 0;
    std::uint64_t startTicks = 0;
    if (ticks > 0 && readStatFields(utime, stime, startTicks)) {
        figures.cpuSeconds = static_cast<double>(utime + stime) / static_cast<double>(ticks);
        // The start time as the process's own boot-relative ticks; read once, it does not change.
        static const std::uint64_t boot = bootTime();
        if (boot > 0)
            figures.startTime = static_cast<double>(boot) +
                                static_cast<double>(startTicks) / static_cast<double>(ticks);
    }
    if (pageSize > 0)
        figures.residentBytes = residentPages() * static_cast<std::uint64_t>(pageSize);
    return figures;
}

} // namespace av

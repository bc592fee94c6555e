#pragma once
// The Windows stand-in's log: one line per event, appended to "standin.log" in the working
// folder (the game folder) and flushed at once, so a test reads what happened while the
// program still runs.

#include <cstdio>

namespace av::standin {

inline constexpr const char* kLogFileName = "standin.log";

inline void logLine(const char* text) {
    if (std::FILE* file = std::fopen(kLogFileName, "ab")) {
        std::fprintf(file, "%s\r\n", text);
        std::fclose(file);
    }
}

} // namespace av::standin

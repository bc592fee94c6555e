#pragma once
// The daily event log "Log/avlogYYYYMMDD.txt": LOGIN, LOGOUT and JOIN lines, and the server
// control's and the schedule's lines. Each line is the local time "%H:%M:%S", a tab, the text
// and CR LF, flushed at once so that a crash loses nothing written.
//
// One writer serves the main thread and the watch thread; its lock covers the date check, the
// reopening and the write, so lines never interleave. The file stays open and is switched at
// the first line of a new day.

#include "common/clock.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace av {

// File names: prefix, local date "%Y%m%d", suffix.
inline constexpr std::string_view kEventLogPrefix = "avlog";
inline constexpr std::string_view kEventLogSuffix = ".txt";

class EventLog {
public:
    // `logFolder` is the folder "Log" below the working folder; it is made at start-up by
    // whoever owns it, not here.
    EventLog(std::filesystem::path logFolder, const Clock& clock);

    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    // Appends one line stamped with the clock's time; false when it could not be written.
    // When the day's file cannot be opened the line is lost, and the open is tried again at
    // the next line rather than only on the next day, so one passing failure does not cost
    // the rest of the day's lines.
    bool write(std::string_view text);

    // Called with the day's file when a line cannot be written: once for each run of failures
    // (a full disk, a folder that cannot be written), not for every line lost, and again after
    // a line went through. It runs under the writer's lock, on the thread that wrote.
    void setFailureReport(std::function<void(const std::filesystem::path&)> report);

    // The file for a given time, e.g. <logFolder>/avlog20080220.txt.
    std::filesystem::path fileFor(std::int64_t epochSeconds) const;

private:
    bool failed(const std::filesystem::path& file);

    std::mutex mutex_;
    const std::filesystem::path folder_;
    const Clock& clock_;
    std::ofstream file_;
    // Local date of the open file. The whole date is compared, not only the day of the
    // month, so a writer that stays idle for a month still switches files.
    std::string openDate_;
    std::function<void(const std::filesystem::path&)> report_;
    bool failing_ = false;
};

} // namespace av

#pragma once
// The error log both programs share for failures of background work (socket and capture
// start, filters, the watch thread): one line per event, never shown to the user.

#include "common/clock.h"

#include <filesystem>
#include <string_view>

namespace av {

// Kept in the working folder of the program's start.
inline constexpr std::string_view kErrorLogFileName = "MoniErrLog.txt";

class ErrorLog {
public:
    ErrorLog(std::filesystem::path file, const Clock& clock);

    // Appends "yy/mm/dd hh:mm:ss message" in local time with a CR LF end. The file is opened
    // and closed for each line; when it cannot be written the line is lost, silently, since
    // there is nowhere left to report it.
    void write(std::string_view message) const;

    const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path file_;
    const Clock& clock_;
};

} // namespace av

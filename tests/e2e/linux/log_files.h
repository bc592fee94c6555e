#pragma once
// What the whole-system tests read back from a monitor's folder "Log": the lines of every day's
// file of one kind, and counts of lines that hold a text.

#include "tests/support/linux/child_process.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace av::test {

// The lines of every file in `logFolder` whose name begins with `prefix` ("avlog", "chat"),
// file after file; none when the folder is missing.
inline std::vector<std::string> logFileLines(const std::filesystem::path& logFolder,
                                             const std::string& prefix) {
    std::vector<std::string> lines;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(logFolder, ec)) {
        if (entry.path().filename().string().starts_with(prefix)) {
            const auto more = splitLines(readFile(entry.path()));
            lines.insert(lines.end(), more.begin(), more.end());
        }
    }
    return lines;
}

inline std::size_t countContaining(const std::vector<std::string>& lines, const std::string& part) {
    return static_cast<std::size_t>(std::count_if(
        lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != l.npos; }));
}

} // namespace av::test

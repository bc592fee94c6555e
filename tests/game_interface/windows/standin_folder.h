#pragma once
// A game folder for tests of the Win32 layer: the windowed stand-in as the three windowed
// builds, the console stand-in as the console server, and their log read back line by line
// (as the Linux build's tests under Wine arrange it).

#include "av_windows_standin_targets.h"
#include "game_interface/core/game_program.h"
#include "tests/support/wait_until.h"

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace av::test {

inline bool makeStandinGameFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    for (const GameBuild& build : kGameBuilds) {
        const std::filesystem::path from = build.exeType == ExeType::ConsoleServer
                                               ? AV_STANDIN_CONSOLE_EXE
                                               : AV_STANDIN_WINDOW_EXE;
        if (!std::filesystem::copy_file(from, folder / build.executable,
                                        std::filesystem::copy_options::overwrite_existing, ec))
            return false;
    }
    return true;
}

inline std::vector<std::string> standinLog(const std::filesystem::path& folder) {
    std::vector<std::string> lines;
    const std::string text = fileText(folder / "standin.log");
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

inline int standinLines(const std::filesystem::path& folder, const std::string& line) {
    const std::vector<std::string> lines = standinLog(folder);
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

// How often the console stand-in read the letter, in either case.
inline int standinLetters(const std::filesystem::path& folder, char lower) {
    const int upper = lower - 'a' + 'A';
    return standinLines(folder, "char " + std::to_string(static_cast<int>(lower))) +
           standinLines(folder, "char " + std::to_string(upper));
}

// Ends a stand-in a test started and left running, as a crash would.
inline void killProcess(unsigned long processId) {
    if (const HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, processId)) {
        TerminateProcess(process, 9);
        WaitForSingleObject(process, 10000);
        CloseHandle(process);
    }
}

} // namespace av::test

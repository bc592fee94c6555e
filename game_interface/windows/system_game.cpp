/*
 * Supplies the Win32 window access and a detached program start, which puts the program ahead of
 * its arguments, uses default start settings, ignores the launch options and reports only whether
 * the process started.
 */
#include "game_interface/adapter/system_game.h"

#include "game_interface/windows/process_start.h"
#include "game_interface/windows/win32_game_windows.h"

namespace av {

std::unique_ptr<GameWindows> systemGameWindows() {
    return std::make_unique<Win32GameWindows>();
}

bool startProgramDetached(const std::string& program, const std::vector<std::string>& arguments,
                          const std::filesystem::path& folder, const LaunchOptions&) {
    ArgumentVector line{program};
    line.insert(line.end(), arguments.begin(), arguments.end());
    return startProcess(line, folder.string(), ProcessStart{}).has_value();
}

} // namespace av

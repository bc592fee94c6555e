#pragma once
// The game as this platform starts and drives it, behind the platform-free GameWindows: the
// programs link this header, each platform's folder supplies what stands behind it.

#include "game_interface/core/game_windows.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace av {

// The game's windows and processes on this platform's window system (its display, when one
// can be reached).
std::unique_ptr<GameWindows> systemGameWindows();

// Starts `program` with `arguments` in `folder`, detached: it runs on after the caller ends.
// A Windows program is started as `options.wine` says. False when it could not be started;
// `options.reportProblem` hears why when the reason is worth an error-log line.
bool startProgramDetached(const std::string& program, const std::vector<std::string>& arguments,
                          const std::filesystem::path& folder, const LaunchOptions& options);

} // namespace av

#pragma once
// Which top-level window is a game server's window, when looking for one started by hand: the
// windowed builds' class "AVIORAWINDOW"; the class Wine gives the windows of a Windows program,
// when it names one of the game's executables (only a shown main window: Wine gives the
// program's pop-ups and hidden helper windows the same class); or the console class with the
// console server's name in the title.

#include "game_interface/core/game_windows.h"

#include <cstddef>
#include <string_view>

namespace av {

// Class names and titles are read into 256-character buffers.
inline constexpr std::size_t kWindowTextLimit = 255;

std::string_view boundedWindowText(std::string_view text);

bool isGameServerWindow(const TopLevelWindow& window);

} // namespace av

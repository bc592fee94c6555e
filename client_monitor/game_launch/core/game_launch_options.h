#pragma once
// How Avclnt launches the game and its start-up program: [Wine] of the settings for a Windows
// program, and the error log for one that finds no Wine.

#include "common/error_log.h"
#include "game_interface/core/game_windows.h"
#include "game_interface/core/wine_program.h"

namespace av {

// The log must outlive the options.
LaunchOptions launchOptions(const WineSettings& wine, const ErrorLog& errorLog);

} // namespace av

#pragma once
// How Avclnt launches the game and its start-up program: [Wine] of the settings for a Windows
// program, and the error log for one that finds no Wine.

#include "client_monitor/core/avclnt_settings.h"
#include "common/error_log.h"
#include "game_interface/core/game_windows.h"

namespace av {

LaunchOptions launchOptions(const avclnt::Settings& settings, const ErrorLog& errorLog);

} // namespace av

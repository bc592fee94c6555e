#pragma once
// [Wine] of "Avmoni.ini": how a game that is a Windows program is started (see
// game_interface/core/wine_program.h). No other section reads or writes these keys.

#include "common/settings_table.h"
#include "game_interface/core/wine_program.h"
#include "server_monitor/settings/core/avmoni_keys.h"

#include <array>

namespace av::avmoni {

inline constexpr std::array kWineFields{
    textSetting<&WineSettings::command>(wine::kSection, wine::kCommandKey, wine::kDefaultCommand,
                                        kOnSheet),
    textSetting<&WineSettings::prefix>(wine::kSection, wine::kPrefixKey, "", kOnSheet),
};

} // namespace av::avmoni

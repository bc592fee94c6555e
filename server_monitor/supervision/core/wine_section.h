#pragma once
// [Wine] of "Avmoni.ini": how a game server that is a Windows program is started (see
// game_interface/core/wine_program.h, which names the keys and the command's default). No other
// section reads or writes these keys.

#include "common/settings_table.h"
#include "game_interface/core/wine_program.h"

#include <array>

namespace av::avmoni {

// Both keys are written at `OnSheet` (the program's moment of an accepted settings sheet).
template <SaveMoments OnSheet> constexpr auto wineFields() {
    return std::array{
        textSetting<&WineSettings::command>(wine::kSection, wine::kCommandKey,
                                            wine::kDefaultCommand, OnSheet),
        textSetting<&WineSettings::prefix>(wine::kSection, wine::kPrefixKey, "", OnSheet),
    };
}

} // namespace av::avmoni

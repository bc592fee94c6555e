#pragma once
// Closing the error pop-ups of a game window: both monitors send a close request to the one
// enabled pop-up the game window owns, never to a menu and never to the game window itself.

#include "game_interface/core/game_windows.h"

#include <cstddef>
#include <string_view>

namespace av {

// Class name of menus, which are left open; class names are compared over this many characters.
inline constexpr std::string_view kMenuClassName = "#32768";
inline constexpr std::size_t kPopupClassNameLength = 16;

// Asks for the enabled pop-up that `gameWindow` owns and posts it a close request unless it is
// a menu. An answer naming the game window itself counts as none. True when a request went out.
bool closeErrorPopup(GameWindows& windows, WindowId gameWindow);

} // namespace av

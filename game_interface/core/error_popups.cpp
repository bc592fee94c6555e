/*
 * Finds a game window's enabled pop-up and requests its closing, unless a check rules it out.
 */
#include "game_interface/core/error_popups.h"

#include <algorithm>
#include <optional>

namespace av {

bool closeErrorPopup(GameWindows& windows, WindowId gameWindow) {
    if (gameWindow == kNoWindow)
        return false;
    const std::optional<PopupWindow> popup = windows.enabledPopup(gameWindow);
    if (!popup || popup->id == kNoWindow || popup->id == gameWindow)
        return false;
    // Only the first kPopupClassNameLength characters count; the six-character menu name fits, so
    // cutting cannot create a false match.
    const std::string_view className =
        std::string_view(popup->className)
            .substr(0, std::min(popup->className.size(), kPopupClassNameLength));
    if (className == kMenuClassName)
        return false;
    return windows.postClose(popup->id);
}

} // namespace av

/*
 * Decides from a window's class, title, parent and shown state whether it belongs to a game
 * server, looking at no more than 255 characters of class or title.
 */
#include "game_interface/core/game_server_window.h"

#include "game_interface/core/wine_program.h"

#include <algorithm>

namespace av {

std::string_view boundedWindowText(std::string_view text) {
    return text.substr(0, std::min(text.size(), kWindowTextLimit));
}

bool isGameServerWindow(const TopLevelWindow& window) {
    const std::string_view className = boundedWindowText(window.className);
    if (className == kGameWindowClass)
        return true;
    if (namesGameExecutable(className))
        return window.parent == kNoWindow && window.shown;
    // A marker that runs past the title's 255th character is not found.
    return className == kConsoleWindowClass &&
           boundedWindowText(window.title).find(kConsoleServerTitleMarker) !=
               std::string_view::npos;
}

} // namespace av

/*
 * Turns a key byte into log words: a command key into the text of its effect, any key into a
 * printable name.
 */
#include "avsim/game_keys.h"

#include "game_interface/core/game_program.h"

#include <cstdio>

namespace av {

std::optional<std::string_view> keyCommandText(char key) {
    // Folds a to z by hand, so the locale has no say.
    if (key >= 'a' && key <= 'z')
        key = static_cast<char>(key - 'a' + 'A');
    switch (key) {
    case kKeyReconstruction:
        return "ground objects reconstructed";
    case kKeyEnduranceModeJet:
        return "Endurance Mode (Jet)";
    case kKeyInterceptMission:
        return "Intercept Mission";
    case kKeyCloseAirSupportMission:
        return "Close Air Support Mission";
    default:
        return std::nullopt;
    }
}

std::string keyName(char key) {
    if (key == kKeyEscape)
        return "ESC";
    if (key > ' ' && key < 0x7F)
        return std::string(1, key);
    char buf[8];
    // Without the cast a signed char 0x97 would be extended and print as 0xFFFFFF97.
    std::snprintf(buf, sizeof buf, "0x%02X", static_cast<unsigned char>(key));
    return buf;
}

} // namespace av

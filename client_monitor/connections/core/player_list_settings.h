#pragma once
// The settings of a connection window's player list. Every new connection view copies them
// when it opens, so a change reaches only the views opened after it; a view's own menu toggles
// its copy. Their keys and defaults are bound in the settings table
// (client_monitor/settings/core/avclnt_settings.h).

#include <string>

namespace av::avclnt {

struct PlayerListSettings {
    bool sortIcon = false;
    bool displaySelf = false;
    bool sound = false; // login sound
    std::string soundFile;
    std::string lockon;
    std::string missile;
    std::string overG; // read and written back; nothing plays it
    bool showMaxGravity = false;
    int redrawInterval = 0; // ms

    bool operator==(const PlayerListSettings&) const = default;
};

} // namespace av::avclnt

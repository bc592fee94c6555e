#pragma once
// The file and section names of "Avclnt.ini". The keys of [ProgramData], [DialogData], [Sound]
// and [ChatDialog], with their defaults, are bound once in the settings table
// (avclnt_settings.h); of the keys kept by other owners, the list layout's are named here and
// the favourite servers' [Server] by their list (client_monitor/game_launch/core/server_list.h).

#include <string_view>

namespace av::avclnt {

inline constexpr std::string_view kSettingsFileName = "Avclnt.ini";

namespace program_data {
inline constexpr std::string_view kSection = "ProgramData";
} // namespace program_data

namespace dialog_data {
inline constexpr std::string_view kSection = "DialogData";
// The player list's column layout, kept by the list control.
inline constexpr std::string_view kListCtrl = "ListCtrl";
} // namespace dialog_data

namespace sound {
inline constexpr std::string_view kSection = "Sound";
} // namespace sound

// The chat window's placement (outer rectangle in screen pixels).
namespace chat_dialog {
inline constexpr std::string_view kSection = "ChatDialog";
} // namespace chat_dialog

} // namespace av::avclnt

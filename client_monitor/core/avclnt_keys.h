#pragma once
// The file and section names of "Avclnt.ini". The keys of [ProgramData], [DialogData], [Sound]
// and [ChatDialog], with their defaults, are bound once in the settings table
// (avclnt_settings.h); the keys kept by other owners are named here.

#include <cstddef>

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

// The favourite servers: key names are these prefixes followed by the row index 0-8.
namespace server {
inline constexpr std::string_view kSection = "Server";
inline constexpr std::string_view kName = "Name";
inline constexpr std::string_view kUser = "User";
inline constexpr std::string_view kAddr = "Addr";
inline constexpr std::string_view kPath = "Path";
inline constexpr std::string_view kPort = "Port";
inline constexpr std::size_t kCapacity = 9;
} // namespace server

// The chat window's placement (outer rectangle in screen pixels).
namespace chat_dialog {
inline constexpr std::string_view kSection = "ChatDialog";
} // namespace chat_dialog

} // namespace av::avclnt

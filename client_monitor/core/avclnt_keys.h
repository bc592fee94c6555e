#pragma once
// Every key of "Avclnt.ini" with its default, named once: one table per section, in the
// order of the section's keys.

#include "common/profile_keys.h"
#include <cstddef>

#include <string_view>

namespace av::avclnt {

inline constexpr std::string_view kSettingsFileName = "Avclnt.ini";

namespace program_data {
inline constexpr std::string_view kSection = "ProgramData";
inline constexpr IntKey kStartUp{"StartUp", 1};
inline constexpr IntKey kUseIP{"UseIP", 0};
inline constexpr IntKey kPort{"Port", 7915};
inline constexpr IntKey kChecksum{"Checksum", 1};
inline constexpr IntKey kCloseError{"CloseError", 0};
inline constexpr TextKey kCommnadStart{"CommnadStart", ""};
inline constexpr TextKey kPackFile{"PackFile", "Packlist.txt"};
inline constexpr TextKey kBaseDir{"BaseDir", ""}; // default: defaultGameFolder()
// A separator and the file name, appended to BaseDir.
inline constexpr TextKey kBaseExe{"BaseExe", "/simcore.exe"};
inline constexpr IntKey kSound{"Sound", 0};
inline constexpr TextKey kSoundFile{"SoundFile", ""};
inline constexpr TextKey kPrevServer{"PrevServer", ""};
inline constexpr TextKey kPrevUser{"PrevUser", ""};
inline constexpr TextKey kPrevHost{"PrevHost", ""};
inline constexpr TextKey kPrevPath{"PrevPath", ""};
inline constexpr IntKey kPrevPort{"PrevPort", 0};
} // namespace program_data

namespace dialog_data {
inline constexpr std::string_view kSection = "DialogData";
inline constexpr IntKey kStartChat{"StartChat", 0};
inline constexpr IntKey kChatLog{"ChatLog", 0};
inline constexpr IntKey kTrayMinimize{"TrayMinimize", 0};
inline constexpr IntKey kTopMost{"TopMost", 0};
inline constexpr IntKey kSortIcon{"SortIcon", 0};
inline constexpr IntKey kDisplaySelf{"DisplaySelf", 1};
inline constexpr IntKey kShowMaxGravity{"ShowMaxGravity", 0};
inline constexpr IntKey kRedrawInterval{"RedrawInterval", 500}; // ms
inline constexpr IntKey kLeft{"Left", 100};
inline constexpr IntKey kTop{"Top", 100};
inline constexpr IntKey kWidth{"Width", 488};
inline constexpr IntKey kHeight{"Height", 329};
inline constexpr IntKey kCloseErrorInterval{"CloseErrorInterval", 500}; // ms
// The player list's column layout, kept by the list control.
inline constexpr std::string_view kListCtrl = "ListCtrl";
} // namespace dialog_data

namespace sound {
inline constexpr std::string_view kSection = "Sound";
inline constexpr TextKey kLockon{"Lockon", ""};
inline constexpr TextKey kMissile{"Missile", ""};
inline constexpr TextKey kOverG{"OverG", ""};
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
inline constexpr IntKey kLeft{"Left", 110};
inline constexpr IntKey kTop{"Top", 110};
inline constexpr IntKey kWidth{"Width", 488};
inline constexpr IntKey kHeight{"Height", 329};
} // namespace chat_dialog

} // namespace av::avclnt

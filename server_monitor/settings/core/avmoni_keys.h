#pragma once
// "Avmoni.ini": the moments at which the program writes it, and the sections of the program as
// a whole with the defaults their values start from. Each key is bound once, with its default
// and its member, in a table: those of these sections in avmoni_settings.h, the others with the
// feature that owns them (see settings_store.h); the constants here are the defaults that other
// code starts from too (the sheet's pages, the schedule, the server control).

#include "common/settings_table.h"
#include "game_interface/core/game_program.h"
#include "server_monitor/supervision/core/schedule_defaults.h"

#include <string_view>

namespace av::avmoni {

inline constexpr std::string_view kSettingsFileName = "Avmoni.ini";

// When the settings are written; a table field names the moments it is written at. A feature's
// table takes the moment it is written at from here, through the settings store.
inline constexpr SaveMoments kOnSheet = 1;       // the settings sheet accepted
inline constexpr SaveMoments kOnWindowClose = 2; // the main window destroyed
inline constexpr SaveMoments kOnExit = 4;        // the application's shut-down
inline constexpr SaveMoments kOnClientClose = 8; // the G limiter's game client closed
inline constexpr SaveMoments kEveryMoment = ~SaveMoments{0};

// [ProgramData], owned by the application object: read at start-up, written when the
// settings sheet is accepted.
namespace program_data {
inline constexpr std::string_view kSection = "ProgramData";
// FolderPath has no fixed default: it is defaultGameFolder() below the home folder.
inline constexpr int kDefaultExeType = 1;
inline constexpr std::string_view kDefaultHandleName = "USERNAME";
inline constexpr std::uint16_t kDefaultPortNumber = kDefaultPort;
inline constexpr std::string_view kDefaultTimeList = "|";
inline constexpr int kDefaultInterfaceNumber = 0;
inline constexpr bool kDefaultCloseErrorDialog = true;
inline constexpr bool kDefaultStartUp = false;
inline constexpr bool kDefaultResolveName = true;
inline constexpr bool kDefaultChatLog = false;
inline constexpr bool kDefaultChecksum = true;
inline constexpr bool kDefaultCheatCheck = true;
inline constexpr bool kDefaultCheckRunning = false;
inline constexpr bool kDefaultMinimizeAV = false;
inline constexpr std::string_view kDefaultPackFile = "Packlist.txt";

// Ranges of the two indices; a stored exe type outside its range falls back to the default,
// a stored interface number is clamped into its range.
inline constexpr int kExeTypeMax = 3;
inline constexpr int kInterfaceNumberMax = 3;
} // namespace program_data

// [Position], owned by the main dialog: read at start-up, written when it is destroyed.
namespace position {
inline constexpr std::string_view kSection = "Position";
inline constexpr int kDefaultLeft = 100;
inline constexpr int kDefaultTop = 100;
inline constexpr int kDefaultWidth = 488;
inline constexpr int kDefaultHeight = 329;
} // namespace position

// [AvmoniDlg]: CloseInterval and Glimit are the application's, written when the sheet is
// accepted; the whole section is written again at the application's shut-down.
namespace avmoni_dlg {
inline constexpr std::string_view kSection = "AvmoniDlg";
inline constexpr int kDefaultWindowTextInterval = 1000;
inline constexpr int kDefaultCheckRunningInterval = 3000;
inline constexpr bool kDefaultGlimit = false;
} // namespace avmoni_dlg

} // namespace av::avmoni

#pragma once
// The values of "Avclnt.ini" in memory, bound once to their keys by kSettingFields: the
// start-up load and one save per moment at which the program writes them come from that
// table. A missing file or key gives the default; saving never deletes anything from the
// file. Each save writes its keys in table order and reports whether every write succeeded
// (the program does not report failures).

#include "client_monitor/connections/core/player_list_settings.h"
#include "client_monitor/game_launch/core/previous_start.h"
#include "client_monitor/settings/core/avclnt_keys.h"
#include "common/profile.h"
#include "common/settings_table.h"
#include "game_interface/core/game_program.h"
#include "game_interface/core/wine_program.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace av::avclnt {

struct WindowPlacement {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    bool operator==(const WindowPlacement&) const = default;
};

// A default-made Settings holds zeros and empty texts; the defaults come from the table
// (defaultSettings).
struct Settings {
    // [ProgramData]
    bool startUp = false;
    int useIP = 0;
    std::uint16_t port = 0;
    bool checksum = false;
    bool closeError = false;
    std::string commnadStart;
    std::string packFile;
    std::string baseDir;
    std::string baseExe;
    PreviousStart previous;
    // [DialogData]
    bool startChat = false;
    bool chatLog = false;
    bool trayMinimize = false;
    bool topMost = false;
    WindowPlacement mainWindow;
    int closeErrorInterval = 0; // ms
    // Spread over [ProgramData], [DialogData] and [Sound].
    PlayerListSettings playerList;
    // [ChatDialog]
    WindowPlacement chatWindow;
    // [Wine]: how a game or start-up program that is a Windows program is started.
    WineSettings wine;

    bool operator==(const Settings&) const = default;
};

// The moments at which the program writes its settings.
inline constexpr SaveMoments kOnSheet = 1;            // the settings sheet accepted
inline constexpr SaveMoments kOnMainWindowClosed = 2; // the main window destroyed
inline constexpr SaveMoments kOnExit = 4;             // the program's exit
inline constexpr SaveMoments kOnChatWindowClosed = 8; // the chat window destroyed

// Every key of [ProgramData], [DialogData], [Sound], [ChatDialog] and [Wine] with its default and
// its member. The order is the order of the keys each moment writes:
//  - sheet: StartUp, UseIP, Port, Checksum, CloseError, CommnadStart, PackFile, BaseDir,
//    BaseExe; StartChat, ChatLog, TopMost, TrayMinimize; then the player-list group: SortIcon,
//    DisplaySelf, ShowMaxGravity, RedrawInterval, Sound, SoundFile, Lockon, Missile, OverG;
//    then [Wine]: Command, Prefix;
//  - main window: its placement and CloseErrorInterval;
//  - exit: PrevServer, PrevUser, PrevHost, PrevPath, PrevPort;
//  - chat window: its placement.
// The port keeps the low 16 bits of what is stored, as the game takes it.
inline constexpr std::array kSettingFields{
    intSetting<&Settings::startUp>(program_data::kSection, "StartUp", 1, kOnSheet),
    intSetting<&Settings::useIP>(program_data::kSection, "UseIP", 0, kOnSheet),
    intSetting<&Settings::port>(program_data::kSection, "Port", kDefaultPort, kOnSheet),
    intSetting<&Settings::checksum>(program_data::kSection, "Checksum", 1, kOnSheet),
    intSetting<&Settings::closeError>(program_data::kSection, "CloseError", 0, kOnSheet),
    textSetting<&Settings::commnadStart>(program_data::kSection, "CommnadStart", "", kOnSheet),
    textSetting<&Settings::packFile>(program_data::kSection, "PackFile", "Packlist.txt", kOnSheet),
    // Its default lies below the home folder (defaultSettings).
    textSetting<&Settings::baseDir>(program_data::kSection, "BaseDir", "", kOnSheet),
    // A separator and the file name, appended to BaseDir.
    textSetting<&Settings::baseExe>(program_data::kSection, "BaseExe", "/simcore.exe", kOnSheet),
    textSetting<&Settings::previous, &PreviousStart::server>(program_data::kSection, "PrevServer",
                                                             "", kOnExit),
    textSetting<&Settings::previous, &PreviousStart::user>(program_data::kSection, "PrevUser", "",
                                                           kOnExit),
    textSetting<&Settings::previous, &PreviousStart::host>(program_data::kSection, "PrevHost", "",
                                                           kOnExit),
    textSetting<&Settings::previous, &PreviousStart::path>(program_data::kSection, "PrevPath", "",
                                                           kOnExit),
    intSetting<&Settings::previous, &PreviousStart::port>(program_data::kSection, "PrevPort", 0,
                                                          kOnExit),

    intSetting<&Settings::startChat>(dialog_data::kSection, "StartChat", 0, kOnSheet),
    intSetting<&Settings::chatLog>(dialog_data::kSection, "ChatLog", 0, kOnSheet),
    intSetting<&Settings::topMost>(dialog_data::kSection, "TopMost", 0, kOnSheet),
    intSetting<&Settings::trayMinimize>(dialog_data::kSection, "TrayMinimize", 0, kOnSheet),
    intSetting<&Settings::playerList, &PlayerListSettings::sortIcon>(dialog_data::kSection,
                                                                     "SortIcon", 0, kOnSheet),
    intSetting<&Settings::playerList, &PlayerListSettings::displaySelf>(dialog_data::kSection,
                                                                        "DisplaySelf", 1, kOnSheet),
    intSetting<&Settings::playerList, &PlayerListSettings::showMaxGravity>(
        dialog_data::kSection, "ShowMaxGravity", 0, kOnSheet),
    intSetting<&Settings::playerList, &PlayerListSettings::redrawInterval>(
        dialog_data::kSection, "RedrawInterval", 500, kOnSheet),
    intSetting<&Settings::playerList, &PlayerListSettings::sound>(program_data::kSection, "Sound",
                                                                  0, kOnSheet),
    textSetting<&Settings::playerList, &PlayerListSettings::soundFile>(program_data::kSection,
                                                                       "SoundFile", "", kOnSheet),
    textSetting<&Settings::playerList, &PlayerListSettings::lockon>(sound::kSection, "Lockon", "",
                                                                    kOnSheet),
    textSetting<&Settings::playerList, &PlayerListSettings::missile>(sound::kSection, "Missile", "",
                                                                     kOnSheet),
    textSetting<&Settings::playerList, &PlayerListSettings::overG>(sound::kSection, "OverG", "",
                                                                   kOnSheet),
    textSetting<&Settings::wine, &WineSettings::command>(wine::kSection, wine::kCommandKey,
                                                         wine::kDefaultCommand, kOnSheet),
    textSetting<&Settings::wine, &WineSettings::prefix>(wine::kSection, wine::kPrefixKey, "",
                                                        kOnSheet),

    intSetting<&Settings::mainWindow, &WindowPlacement::left>(dialog_data::kSection, "Left", 100,
                                                              kOnMainWindowClosed),
    intSetting<&Settings::mainWindow, &WindowPlacement::top>(dialog_data::kSection, "Top", 100,
                                                             kOnMainWindowClosed),
    intSetting<&Settings::mainWindow, &WindowPlacement::width>(dialog_data::kSection, "Width", 488,
                                                               kOnMainWindowClosed),
    intSetting<&Settings::mainWindow, &WindowPlacement::height>(dialog_data::kSection, "Height",
                                                                329, kOnMainWindowClosed),
    intSetting<&Settings::closeErrorInterval>(dialog_data::kSection, "CloseErrorInterval", 500,
                                              kOnMainWindowClosed),

    intSetting<&Settings::chatWindow, &WindowPlacement::left>(chat_dialog::kSection, "Left", 110,
                                                              kOnChatWindowClosed),
    intSetting<&Settings::chatWindow, &WindowPlacement::top>(chat_dialog::kSection, "Top", 110,
                                                             kOnChatWindowClosed),
    intSetting<&Settings::chatWindow, &WindowPlacement::width>(chat_dialog::kSection, "Width", 488,
                                                               kOnChatWindowClosed),
    intSetting<&Settings::chatWindow, &WindowPlacement::height>(chat_dialog::kSection, "Height",
                                                                329, kOnChatWindowClosed),
};

// The defaults, with the game folder below `homeFolder`.
Settings defaultSettings(std::string_view homeFolder);
// The list group's defaults, as a view opened without settings of its own has them.
PlayerListSettings defaultPlayerListSettings();

// Start-up: every key of the table (defaults for anything missing).
Settings loadSettings(const Profile& profile, std::string_view homeFolder);

// One moment's keys (kOnSheet ...), in table order.
bool saveSettings(Profile& profile, const Settings& settings, SaveMoments moments);

} // namespace av::avclnt

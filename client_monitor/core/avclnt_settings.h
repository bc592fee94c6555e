#pragma once
// The values of "Avclnt.ini" in memory, with the start-up load and one save per moment at
// which the program writes them. A missing file or key gives the default; saving never
// deletes anything from the file. Each save writes its keys in a fixed order and reports
// whether every write succeeded (the program does not report failures).

#include "client_monitor/core/avclnt_keys.h"
#include "common/profile.h"
#include "game_interface/core/game_program.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace av::avclnt {

// The nine settings every new connection view copies when it opens, so a change reaches
// only the views opened after it.
struct PlayerListSettings {
    bool sortIcon = dialog_data::kSortIcon.def != 0;
    bool displaySelf = dialog_data::kDisplaySelf.def != 0;
    bool sound = program_data::kSound.def != 0; // login sound
    std::string soundFile{program_data::kSoundFile.def};
    std::string lockon{sound::kLockon.def};
    std::string missile{sound::kMissile.def};
    std::string overG{sound::kOverG.def}; // read and written back; nothing plays it
    bool showMaxGravity = dialog_data::kShowMaxGravity.def != 0;
    int redrawInterval = dialog_data::kRedrawInterval.def; // ms

    bool operator==(const PlayerListSettings&) const = default;
};

// The values of the last game start.
struct PreviousStart {
    std::string server{program_data::kPrevServer.def};
    std::string user{program_data::kPrevUser.def};
    std::string host{program_data::kPrevHost.def};
    std::string path{program_data::kPrevPath.def};
    int port = program_data::kPrevPort.def; // 0 = none

    bool operator==(const PreviousStart&) const = default;
};

struct WindowPlacement {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    bool operator==(const WindowPlacement&) const = default;
};

struct Settings {
    // [ProgramData]
    bool startUp = program_data::kStartUp.def != 0;
    int useIP = program_data::kUseIP.def;
    std::uint16_t port = static_cast<std::uint16_t>(program_data::kPort.def);
    bool checksum = program_data::kChecksum.def != 0;
    bool closeError = program_data::kCloseError.def != 0;
    std::string commnadStart{program_data::kCommnadStart.def};
    std::string packFile{program_data::kPackFile.def};
    std::string baseDir;
    std::string baseExe{program_data::kBaseExe.def};
    PreviousStart previous;
    // [DialogData]
    bool startChat = dialog_data::kStartChat.def != 0;
    bool chatLog = dialog_data::kChatLog.def != 0;
    bool trayMinimize = dialog_data::kTrayMinimize.def != 0;
    bool topMost = dialog_data::kTopMost.def != 0;
    WindowPlacement mainWindow{dialog_data::kLeft.def, dialog_data::kTop.def,
                               dialog_data::kWidth.def, dialog_data::kHeight.def};
    int closeErrorInterval = dialog_data::kCloseErrorInterval.def; // ms
    // Spread over [ProgramData], [DialogData] and [Sound].
    PlayerListSettings playerList;

    bool operator==(const Settings&) const = default;
};

// The defaults, with the game folder below `homeFolder`.
Settings defaultSettings(std::string_view homeFolder);

// Start-up: every key of [ProgramData], [DialogData] and [Sound]; the port is kept as its low
// 16 bits.
Settings loadSettings(const Profile& profile, std::string_view homeFolder);

// Settings sheet accepted: [ProgramData] StartUp, UseIP, Port, Checksum, CloseError,
// CommnadStart, PackFile, BaseDir, BaseExe; [DialogData] StartChat, ChatLog, TopMost,
// TrayMinimize; then the player-list group: SortIcon, DisplaySelf, ShowMaxGravity,
// RedrawInterval to [DialogData], Sound, SoundFile to [ProgramData], Lockon, Missile, OverG
// to [Sound].
bool saveSheetSettings(Profile& profile, const Settings& settings);

// Main window destroyed: its placement and CloseErrorInterval in [DialogData].
bool saveMainWindowSettings(Profile& profile, const Settings& settings);

// Exit: PrevServer, PrevUser, PrevHost, PrevPath, PrevPort in [ProgramData].
bool savePreviousStart(Profile& profile, const PreviousStart& previous);

// The chat window's placement in [ChatDialog]: read when it is created, written when it is
// destroyed.
WindowPlacement loadChatDialogPlacement(const Profile& profile);
bool saveChatDialogPlacement(Profile& profile, const WindowPlacement& placement);

} // namespace av::avclnt

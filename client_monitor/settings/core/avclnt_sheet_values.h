#pragma once
// The values of Avclnt's settings sheet "設定" as its pages edit them. The sheet is filled from
// the settings in force, its pages edit this copy, and after OK the application takes it in a
// fixed order (CAvclntApp::applySheet). The game executable's path, one field on its page, is
// kept as the two settings it is stored in; the split and the join are here too.

#include "client_monitor/settings/core/avclnt_settings.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace av::avclnt {

// The settings' defaults as the table gives them, the game folder below no home folder.
const Settings& settingDefaults();

// A default-made sheet holds the settings' defaults, with an empty game folder.
struct SheetValues {
    // "モニター設定"
    int useIP = settingDefaults().useIP; // index into the interface table
    std::uint16_t port = settingDefaults().port;
    bool checksum = settingDefaults().checksum;
    // "起動設定"
    bool startUp = settingDefaults().startUp;
    bool startChat = settingDefaults().startChat;
    bool chatLog = settingDefaults().chatLog;
    bool trayMinimize = settingDefaults().trayMinimize;
    bool closeError = settingDefaults().closeError;
    std::string commnadStart = settingDefaults().commnadStart;
    // "表示設定" edits DisplaySelf, SortIcon and ShowMaxGravity of the list group, "フォルダパス"
    // its Sound and SoundFile; the rest of the group is carried unchanged.
    PlayerListSettings playerList = settingDefaults().playerList;
    bool topMost = settingDefaults().topMost;
    // "フォルダパス"
    std::string baseDir;
    std::string baseExe = settingDefaults().baseExe;
    // "機体パックリスト"
    std::string packFile = settingDefaults().packFile;
    // "Wine"
    WineSettings wine = settingDefaults().wine;

    bool operator==(const SheetValues&) const = default;
};

// The port field's range; other text keeps the sheet open with the framework's message.
inline constexpr std::int64_t kPortFieldMin = 0;
inline constexpr std::int64_t kPortFieldMax = 65535;

// At most this many interface addresses are offered for UseIP.
inline constexpr std::size_t kInterfaceChoiceCount = 8;

// The separator between the game folder and the executable's name.
inline constexpr char kPathSeparator = '/';

SheetValues sheetValuesFrom(const Settings& settings);

// The sheet's values taken into the settings, as the steps of CAvclntApp::applySheet take
// them: step 1 (Checksum, Port, StartChat, ChatLog, StartUp, CloseError, TrayMinimize,
// CommnadStart) and step 4 (BaseDir, BaseExe, PackFile, and [Wine], which says how the game
// starts).
void takeStartValues(Settings& settings, const SheetValues& values);
void takeFolderValues(Settings& settings, const SheetValues& values);

// The game executable as its field shows it: BaseDir followed by BaseExe.
std::string joinGamePath(std::string_view baseDir, std::string_view baseExe);

struct GamePath {
    std::string baseDir;
    std::string baseExe; // the separator and the file name

    bool operator==(const GamePath&) const = default;
};

// The field's text split at its last separator: the part before it is BaseDir, the separator
// and the rest BaseExe ("/games/sim/simcore.exe" gives "/games/sim" and "/simcore.exe"). A text
// without a separator is a file in the working folder: BaseDir "." and BaseExe the separator
// followed by the whole text.
GamePath splitGamePath(std::string_view text);

// Where the game executable's browser starts: the folder that holds the default game folder
// (the home folder), or "." when the default has no such folder.
std::string gameBrowseFolder(std::string_view homeFolder);

} // namespace av::avclnt

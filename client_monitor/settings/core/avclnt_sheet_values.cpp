/*
 * Copies the settings into the sheet's values and back in two separate steps, and converts the
 * game executable's path between one text and its two stored parts. Neither take function copies
 * useIP, topMost or playerList, so a caller that wants those must take them itself.
 */
#include "client_monitor/settings/core/avclnt_sheet_values.h"

#include "game_interface/core/game_program.h"

#include <filesystem>

namespace av::avclnt {

const Settings& settingDefaults() {
    // Built once, on the first call, then shared: a default-made SheetValues reads it for most of
    // its members.
    static const Settings defaults = defaultSettings({});
    return defaults;
}

SheetValues sheetValuesFrom(const Settings& s) {
    SheetValues v;
    v.useIP = s.useIP;
    v.port = s.port;
    v.checksum = s.checksum;
    v.startUp = s.startUp;
    v.startChat = s.startChat;
    v.chatLog = s.chatLog;
    v.trayMinimize = s.trayMinimize;
    v.closeError = s.closeError;
    v.commnadStart = s.commnadStart;
    v.playerList = s.playerList;
    v.topMost = s.topMost;
    v.baseDir = s.baseDir;
    v.baseExe = s.baseExe;
    v.packFile = s.packFile;
    v.wine = s.wine;
    return v;
}

void takeStartValues(Settings& s, const SheetValues& v) {
    s.checksum = v.checksum;
    s.port = v.port;
    s.startChat = v.startChat;
    s.chatLog = v.chatLog;
    s.startUp = v.startUp;
    s.closeError = v.closeError;
    s.trayMinimize = v.trayMinimize;
    s.commnadStart = v.commnadStart;
}

void takeFolderValues(Settings& s, const SheetValues& v) {
    s.baseDir = v.baseDir;
    s.baseExe = v.baseExe;
    s.packFile = v.packFile;
    s.wine = v.wine;
}

std::string joinGamePath(std::string_view baseDir, std::string_view baseExe) {
    std::string path(baseDir);
    path += baseExe;
    return path;
}

GamePath splitGamePath(std::string_view text) {
    const std::size_t last = text.rfind(kPathSeparator);
    // "simcore.exe" gives "." and "/simcore.exe", which join to "./simcore.exe".
    if (last == std::string_view::npos)
        return {".", kPathSeparator + std::string(text)};
    // The separator stays with the name, so joinGamePath gives back the same text; "/simcore.exe"
    // splits into an empty folder and "/simcore.exe".
    return {std::string(text.substr(0, last)), std::string(text.substr(last))};
}

std::string gameBrowseFolder(std::string_view homeFolder) {
    const std::filesystem::path parent =
        std::filesystem::path(defaultGameFolder(homeFolder)).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

} // namespace av::avclnt

#include "client_monitor/core/avclnt_settings.h"

#include <filesystem>

namespace av::avclnt {

Settings defaultSettings(std::string_view homeFolder) {
    Settings s;
    s.baseDir = defaultGameFolder(homeFolder);
    return s;
}

Settings loadSettings(const Profile& p, std::string_view homeFolder) {
    namespace pd = program_data;
    namespace dd = dialog_data;
    Settings s;
    s.startUp = readFlag(p, pd::kSection, pd::kStartUp);
    s.useIP = readInt(p, pd::kSection, pd::kUseIP);
    s.port = static_cast<std::uint16_t>(readInt(p, pd::kSection, pd::kPort));
    s.checksum = readFlag(p, pd::kSection, pd::kChecksum);
    s.closeError = readFlag(p, pd::kSection, pd::kCloseError);
    s.commnadStart = readText(p, pd::kSection, pd::kCommnadStart);
    s.packFile = readText(p, pd::kSection, pd::kPackFile);
    s.baseDir = p.getString(pd::kSection, pd::kBaseDir.name, defaultGameFolder(homeFolder));
    s.baseExe = readText(p, pd::kSection, pd::kBaseExe);
    s.previous.server = readText(p, pd::kSection, pd::kPrevServer);
    s.previous.user = readText(p, pd::kSection, pd::kPrevUser);
    s.previous.host = readText(p, pd::kSection, pd::kPrevHost);
    s.previous.path = readText(p, pd::kSection, pd::kPrevPath);
    s.previous.port = readInt(p, pd::kSection, pd::kPrevPort);

    s.startChat = readFlag(p, dd::kSection, dd::kStartChat);
    s.chatLog = readFlag(p, dd::kSection, dd::kChatLog);
    s.trayMinimize = readFlag(p, dd::kSection, dd::kTrayMinimize);
    s.topMost = readFlag(p, dd::kSection, dd::kTopMost);
    s.mainWindow.left = readInt(p, dd::kSection, dd::kLeft);
    s.mainWindow.top = readInt(p, dd::kSection, dd::kTop);
    s.mainWindow.width = readInt(p, dd::kSection, dd::kWidth);
    s.mainWindow.height = readInt(p, dd::kSection, dd::kHeight);
    s.closeErrorInterval = readInt(p, dd::kSection, dd::kCloseErrorInterval);

    PlayerListSettings& l = s.playerList;
    l.sortIcon = readFlag(p, dd::kSection, dd::kSortIcon);
    l.displaySelf = readFlag(p, dd::kSection, dd::kDisplaySelf);
    l.sound = readFlag(p, pd::kSection, pd::kSound);
    l.soundFile = readText(p, pd::kSection, pd::kSoundFile);
    l.lockon = readText(p, sound::kSection, sound::kLockon);
    l.missile = readText(p, sound::kSection, sound::kMissile);
    l.overG = readText(p, sound::kSection, sound::kOverG);
    l.showMaxGravity = readFlag(p, dd::kSection, dd::kShowMaxGravity);
    l.redrawInterval = readInt(p, dd::kSection, dd::kRedrawInterval);
    return s;
}

bool saveSheetSettings(Profile& profile, const Settings& s) {
    namespace pd = program_data;
    namespace dd = dialog_data;
    ProfileWriter w(profile, pd::kSection);
    w.put(pd::kStartUp, s.startUp);
    w.put(pd::kUseIP, s.useIP);
    w.put(pd::kPort, static_cast<int>(s.port));
    w.put(pd::kChecksum, s.checksum);
    w.put(pd::kCloseError, s.closeError);
    w.put(pd::kCommnadStart, s.commnadStart);
    w.put(pd::kPackFile, s.packFile);
    w.put(pd::kBaseDir, s.baseDir);
    w.put(pd::kBaseExe, s.baseExe);

    w.section(dd::kSection).put(dd::kStartChat, s.startChat);
    w.put(dd::kChatLog, s.chatLog);
    w.put(dd::kTopMost, s.topMost);
    w.put(dd::kTrayMinimize, s.trayMinimize);

    const PlayerListSettings& l = s.playerList;
    w.put(dd::kSortIcon, l.sortIcon);
    w.put(dd::kDisplaySelf, l.displaySelf);
    w.put(dd::kShowMaxGravity, l.showMaxGravity);
    w.put(dd::kRedrawInterval, l.redrawInterval);
    w.section(pd::kSection).put(pd::kSound, l.sound);
    w.put(pd::kSoundFile, l.soundFile);
    w.section(sound::kSection).put(sound::kLockon, l.lockon);
    w.put(sound::kMissile, l.missile);
    w.put(sound::kOverG, l.overG);
    return w.ok();
}

bool saveMainWindowSettings(Profile& profile, const Settings& s) {
    namespace dd = dialog_data;
    ProfileWriter w(profile, dd::kSection);
    w.put(dd::kLeft, s.mainWindow.left);
    w.put(dd::kTop, s.mainWindow.top);
    w.put(dd::kWidth, s.mainWindow.width);
    w.put(dd::kHeight, s.mainWindow.height);
    w.put(dd::kCloseErrorInterval, s.closeErrorInterval);
    return w.ok();
}

bool savePreviousStart(Profile& profile, const PreviousStart& prev) {
    namespace pd = program_data;
    ProfileWriter w(profile, pd::kSection);
    w.put(pd::kPrevServer, prev.server);
    w.put(pd::kPrevUser, prev.user);
    w.put(pd::kPrevHost, prev.host);
    w.put(pd::kPrevPath, prev.path);
    w.put(pd::kPrevPort, prev.port);
    return w.ok();
}

WindowPlacement loadChatDialogPlacement(const Profile& p) {
    namespace cd = chat_dialog;
    return {readInt(p, cd::kSection, cd::kLeft), readInt(p, cd::kSection, cd::kTop),
            readInt(p, cd::kSection, cd::kWidth), readInt(p, cd::kSection, cd::kHeight)};
}

bool saveChatDialogPlacement(Profile& profile, const WindowPlacement& placement) {
    namespace cd = chat_dialog;
    ProfileWriter w(profile, cd::kSection);
    w.put(cd::kLeft, placement.left);
    w.put(cd::kTop, placement.top);
    w.put(cd::kWidth, placement.width);
    w.put(cd::kHeight, placement.height);
    return w.ok();
}

} // namespace av::avclnt

#include "server_monitor/settings/core/avmoni_settings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace av::avmoni {

ProgramData defaultProgramData(std::string_view homeFolder) {
    ProgramData data;
    data.folderPath = defaultGameFolder(homeFolder);
    data.schedule = parseTimeList(program_data::kSchedule.def);
    data.resetSchedule = parseTimeList(program_data::kResetSchedule.def);
    return data;
}

ProgramData loadProgramData(const Profile& p, std::string_view homeFolder) {
    using namespace program_data;
    const std::string_view s = kSection;
    ProgramData d;
    d.folderPath = p.getString(s, kFolderPath.name, defaultGameFolder(homeFolder));
    d.exeType = readInt(p, s, kExeType);
    if (d.exeType < 0 || d.exeType > kExeTypeMax)
        d.exeType = kExeType.def;
    d.handleName = readText(p, s, kHandleName);
    // The port is held as an unsigned 16-bit number, as the game takes it.
    d.port = static_cast<std::uint16_t>(readInt(p, s, kPort));
    d.schedule = parseTimeList(readText(p, s, kSchedule));
    d.resetSchedule = parseTimeList(readText(p, s, kResetSchedule));
    d.rebootAtInterval = readFlag(p, s, kRebootAtInterval);
    d.resetAtInterval = readFlag(p, s, kResetAtInterval);
    d.rebootIntervalSec = readInt(p, s, kRebootIntervalSec);
    d.resetIntervalSec = readInt(p, s, kResetIntervalSec);
    d.endurance = readFlag(p, s, kEndurance);
    d.intercept = readFlag(p, s, kIntercept);
    d.airsupport = readFlag(p, s, kAirsupport);
    d.enduranceInterval = readInt(p, s, kEnduranceInterval);
    d.interceptInterval = readInt(p, s, kInterceptInterval);
    d.airsupportInterval = readInt(p, s, kAirsupportInterval);
    d.interfaceNumber = std::clamp(readInt(p, s, kInterfaceNumber), 0, kInterfaceNumberMax);
    d.closeErrorDialog = readFlag(p, s, kCloseErrorDialog);
    d.startUp = readFlag(p, s, kStartUp);
    d.resolveName = readFlag(p, s, kResolveName);
    d.chatLog = readFlag(p, s, kChatLog);
    d.checksum = readFlag(p, s, kChecksum);
    d.cheatCheck = readFlag(p, s, kCheatCheck);
    d.checkRunning = readFlag(p, s, kCheckRunning);
    d.minimizeAV = readFlag(p, s, kMinimizeAV);
    d.packFile = readText(p, s, kPackFile);
    return d;
}

bool saveProgramData(Profile& profile, const ProgramData& d) {
    using namespace program_data;
    ProfileWriter w(profile, kSection);
    w.put(kFolderPath, d.folderPath);
    w.put(kExeType, d.exeType);
    w.put(kHandleName, d.handleName);
    w.put(kPort, static_cast<int>(d.port));
    w.put(kSchedule, formatTimeList(d.schedule));
    w.put(kResetSchedule, formatTimeList(d.resetSchedule));
    w.put(kRebootAtInterval, d.rebootAtInterval);
    w.put(kResetAtInterval, d.resetAtInterval);
    w.put(kRebootIntervalSec, d.rebootIntervalSec);
    w.put(kResetIntervalSec, d.resetIntervalSec);
    w.put(kEndurance, d.endurance);
    w.put(kIntercept, d.intercept);
    w.put(kAirsupport, d.airsupport);
    w.put(kEnduranceInterval, d.enduranceInterval);
    w.put(kInterceptInterval, d.interceptInterval);
    w.put(kAirsupportInterval, d.airsupportInterval);
    w.put(kInterfaceNumber, d.interfaceNumber);
    w.put(kCloseErrorDialog, d.closeErrorDialog);
    w.put(kStartUp, d.startUp);
    w.put(kResolveName, d.resolveName);
    w.put(kChatLog, d.chatLog);
    w.put(kChecksum, d.checksum);
    w.put(kCheatCheck, d.cheatCheck);
    w.put(kCheckRunning, d.checkRunning);
    w.put(kMinimizeAV, d.minimizeAV);
    w.put(kPackFile, d.packFile);
    return w.ok();
}

LogPageSettings loadLogPageSettings(const Profile& p) {
    using namespace log_page;
    LogPageSettings s;
    s.displayLogin = readFlag(p, kSection, kDisplayLogin);
    s.displayJoin = readFlag(p, kSection, kDisplayJoin);
    s.createLogfile = readFlag(p, kSection, kCreateLogfile);
    s.listLine = readInt(p, kSection, kListLine);
    return s;
}

bool saveLogPageSettings(Profile& profile, const LogPageSettings& s) {
    using namespace log_page;
    ProfileWriter w(profile, kSection);
    w.put(kDisplayLogin, s.displayLogin);
    w.put(kDisplayJoin, s.displayJoin);
    w.put(kCreateLogfile, s.createLogfile);
    w.put(kListLine, s.listLine);
    return w.ok();
}

MainDialogSettings loadMainDialogSettings(const Profile& p) {
    MainDialogSettings s;
    s.left = readInt(p, position::kSection, position::kLeft);
    s.top = readInt(p, position::kSection, position::kTop);
    s.width = readInt(p, position::kSection, position::kWidth);
    s.height = readInt(p, position::kSection, position::kHeight);
    s.closeInterval = readInt(p, avmoni_dlg::kSection, avmoni_dlg::kCloseInterval);
    s.windowTextInterval = readInt(p, avmoni_dlg::kSection, avmoni_dlg::kWindowTextInterval);
    s.checkRunningInterval = readInt(p, avmoni_dlg::kSection, avmoni_dlg::kCheckRunningInterval);
    s.glimit = readFlag(p, avmoni_dlg::kSection, avmoni_dlg::kGlimit);
    return s;
}

bool saveMainDialogSettings(Profile& profile, const MainDialogSettings& s) {
    ProfileWriter pos(profile, position::kSection);
    pos.put(position::kLeft, s.left);
    pos.put(position::kTop, s.top);
    pos.put(position::kWidth, s.width);
    pos.put(position::kHeight, s.height);
    ProfileWriter dlg(profile, avmoni_dlg::kSection);
    dlg.put(avmoni_dlg::kCloseInterval, s.closeInterval);
    dlg.put(avmoni_dlg::kWindowTextInterval, s.windowTextInterval);
    dlg.put(avmoni_dlg::kCheckRunningInterval, s.checkRunningInterval);
    dlg.put(avmoni_dlg::kGlimit, s.glimit);
    return pos.ok() && dlg.ok();
}

double parseGravityLimit(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    text.remove_prefix(i);
    // from_chars takes no '+', which the C library's reading allows.
    if (!text.empty() && text.front() == '+' && (text.size() < 2 || text[1] != '-'))
        text.remove_prefix(1);
    double value = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || !std::isfinite(value))
        return 0.0;
    return value;
}

std::string formatGravityLimit(double value) {
    char buf[64];
    const auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 6);
    if (result.ec != std::errc())
        return "0";
    return std::string(buf, result.ptr);
}

BanGravitySettings loadBanGravitySettings(const Profile& p) {
    using namespace ban_gravity;
    BanGravitySettings s;
    s.max = parseGravityLimit(readText(p, kSection, kMax));
    s.min = parseGravityLimit(readText(p, kSection, kMin));
    s.interval = readInt(p, kSection, kInterval);
    return s;
}

bool saveBanGravitySettings(Profile& profile, const BanGravitySettings& s) {
    using namespace ban_gravity;
    ProfileWriter w(profile, kSection);
    w.put(kMax, formatGravityLimit(s.max));
    w.put(kMin, formatGravityLimit(s.min));
    w.put(kInterval, s.interval);
    return w.ok();
}

int loadAvVersion(const Profile& p) {
    return readInt(p, avconnect::kSection, avconnect::kAvVersion);
}

bool saveAvVersion(Profile& profile, int version) {
    if (version == 0)
        return true;
    ProfileWriter w(profile, avconnect::kSection);
    w.put(avconnect::kAvVersion, version);
    return w.ok();
}

} // namespace av::avmoni

#pragma once
// SettingsStore: "Avmoni.ini" and the values of every section of it. It is the one owner of
// the file: it reads every section once at start-up and writes the keys of one moment (see
// avmoni_keys.h) when asked; whoever holds a section's values takes them from here and gives
// them back before they are saved. A file that exists but cannot be read gives the defaults
// and is never written (the Profile refuses every write to it). Each feature binds the keys of
// its own section (its table); the store writes them at the program's moments.

#include "common/profile.h"
#include "common/settings_section.h"
#include "common/settings_table.h"
#include "game_interface/core/wine_program.h"
#include "server_monitor/glimiter/core/avconnect_settings.h"
#include "server_monitor/glimiter/core/ban_gravity_settings.h"
#include "server_monitor/glimiter/core/limiter_settings_store.h"
#include "server_monitor/history/core/history_settings.h"
#include "server_monitor/settings/core/avmoni_settings.h"
#include "server_monitor/status/core/status_settings.h"
#include "server_monitor/supervision/core/server_host_settings.h"
#include "server_monitor/traffic/core/log_page_settings.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace av::avmoni {

class SettingsStore final : public LimiterSettingsStore {
public:
    // Every value at its default until load(); the game folder's default is below `homeFolder`.
    SettingsStore(std::filesystem::path file, std::string_view homeFolder);

    // Reads every section. False when the file exists but cannot be read.
    bool load();
    bool unreadable() const { return profile_.unreadable(); }
    const std::filesystem::path& file() const { return profile_.file(); }

    const ProgramData& programData() const { return programData_; }
    const LogPageSettings& logPage() const { return logPage_; }
    const MainDialogSettings& mainDialog() const { return mainDialog_; }
    const BanGravitySettings& banGravity() const override { return banGravity_; }
    int avVersion() const override { return avconnect_.avVersion; }
    const ServerHostSettings& serverHost() const { return serverHost_; }
    const StatusSettings& status() const { return status_; }
    const WineSettings& wine() const { return wine_; }
    // [History]: only read.
    const HistorySettings& history() const { return history_; }

    void setProgramData(const ProgramData& data) { programData_ = data; }
    void setLogPage(const LogPageSettings& settings) { logPage_ = settings; }
    void setMainDialog(const MainDialogSettings& settings) { mainDialog_ = settings; }
    void setBanGravity(const BanGravitySettings& settings) override { banGravity_ = settings; }
    void setAvVersion(int version) override { avconnect_.avVersion = version; }
    void setServerHost(const ServerHostSettings& settings) { serverHost_ = settings; }
    void setStatus(const StatusSettings& settings) { status_ = settings; }
    void setWine(const WineSettings& settings) { wine_ = settings; }

    // The keys of one section's table written at `moments`, in table order. False when a
    // write failed.
    bool saveProgramData(SaveMoments moments = kEveryMoment);
    bool saveLogPage(SaveMoments moments = kEveryMoment);
    bool saveMainDialog(SaveMoments moments = kEveryMoment);
    bool saveBanGravity(SaveMoments moments = kEveryMoment);
    bool saveAvVersion(SaveMoments moments = kEveryMoment);
    bool saveServerHost(SaveMoments moments = kEveryMoment);
    bool saveStatus(SaveMoments moments = kEveryMoment);
    bool saveWine(SaveMoments moments = kEveryMoment);
    // Every section's keys of `moments`, section by section in the order above.
    bool save(SaveMoments moments);

    // The G limiter's client writes its sections at these moments.
    bool saveAvVersionOnClientClose() override { return saveAvVersion(kOnClientClose); }
    bool saveBanGravityOnSheet() override { return saveBanGravity(kOnSheet); }

    SettingsSection section(std::string_view name) { return {profile_, name}; }

private:
    Profile profile_;
    std::string homeFolder_;
    ProgramData programData_;
    LogPageSettings logPage_;
    MainDialogSettings mainDialog_;
    BanGravitySettings banGravity_;
    AvconnectSettings avconnect_;
    ServerHostSettings serverHost_;
    StatusSettings status_;
    WineSettings wine_;
    HistorySettings history_;
};

} // namespace av::avmoni

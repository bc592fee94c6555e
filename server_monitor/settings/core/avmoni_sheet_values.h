#pragma once
// The values of Avmoni's settings sheet "設定" as its pages edit them, one part per page, each
// part with its feature. The sheet is filled from the settings in force, edits a copy, and
// after OK hands it back to the application, which takes it in a fixed order
// (CAvmoniApp::applySheet).

#include "game_interface/core/wine_program.h"
#include "server_monitor/denylist/core/ban_durations.h"
#include "server_monitor/denylist/core/deny_list_file.h"
#include "server_monitor/glimiter/core/glimit_values.h"
#include "server_monitor/settings/core/bootconf_values.h"
#include "server_monitor/status/core/status_settings.h"
#include "server_monitor/supervision/core/schedule_values.h"
#include "server_monitor/supervision/core/server_host_settings.h"

#include <string>
#include <vector>

namespace av::avmoni {

struct SheetValues {
    BootconfValues bootconf;
    ScheduleValues schedule;
    std::string packFile;            // "機体パックリスト"
    std::vector<DenyEntry> denyList; // "拒否リスト"
    DenyExpiries denyExpiries;       // shown beside the entries; not edited
    GlimitValues glimit;
    ServerHostSettings serverHost; // "監視の詳細"
    StatusSettings status;         // "リモート状態"
    WineSettings wine;             // "Wine"
    std::vector<std::string> watchList; // "監視リスト" (kept in the history)
    bool watchListAvailable = false;    // a history is kept to hold it

    bool operator==(const SheetValues&) const = default;
};

} // namespace av::avmoni

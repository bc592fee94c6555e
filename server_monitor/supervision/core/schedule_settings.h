#pragma once
// The schedule's settings: fixed restart and reconstruction times, the two periods and the
// three missions. The main thread replaces them when the settings are applied; the watch
// thread takes a copy at each pass, so a pass never sees half of an update.

#include "server_monitor/supervision/core/schedule_defaults.h"
#include "server_monitor/supervision/core/time_list.h"

#include <mutex>
#include <string>
#include <string_view>

namespace av {

struct ScheduleSettings {
    TimeList schedule;      // fixed restart times
    TimeList resetSchedule; // fixed reconstruction times
    bool rebootAtInterval = avmoni::program_data::kDefaultAtInterval;
    bool resetAtInterval = avmoni::program_data::kDefaultAtInterval;
    int rebootIntervalSec = avmoni::program_data::kDefaultIntervalSec;
    int resetIntervalSec = avmoni::program_data::kDefaultIntervalSec;
    bool endurance = avmoni::program_data::kDefaultMission;
    bool intercept = avmoni::program_data::kDefaultMission;
    bool airsupport = avmoni::program_data::kDefaultMission;
    int enduranceInterval = avmoni::program_data::kDefaultMissionInterval; // seconds
    int interceptInterval = avmoni::program_data::kDefaultMissionInterval;
    int airsupportInterval = avmoni::program_data::kDefaultMissionInterval;
};

// The list as the schedule page shows it: one "H:MM" line per entry, each ended by CR LF.
std::string timeListLines(const TimeList& list);

// The page's text read back: every line end becomes a '|' and the result is read as the
// settings' time-list text, so lines that are no time are skipped, "7" is 7:00, minutes carry
// into the hour and hours wrap at 24. Entries beyond the list's 24 are ignored.
TimeList timeListFromLines(std::string_view text);

class ScheduleSettingsStore {
public:
    ScheduleSettingsStore() = default;
    explicit ScheduleSettingsStore(const ScheduleSettings& settings) : settings_(settings) {}

    void set(const ScheduleSettings& settings) {
        const std::lock_guard lock(mutex_);
        settings_ = settings;
    }
    ScheduleSettings get() const {
        const std::lock_guard lock(mutex_);
        return settings_;
    }

private:
    mutable std::mutex mutex_;
    ScheduleSettings settings_;
};

} // namespace av

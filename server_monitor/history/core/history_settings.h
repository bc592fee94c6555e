#pragma once
// [History] of "Avmoni.ini": how long the player history keeps its sessions. Only read; no
// page of the settings sheet edits it.
//  - KeepDays: sessions that logged in more than this many days ago are pruned once a day;
//    0 keeps everything.

#include "common/settings_table.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace av::avmoni {

namespace history {
inline constexpr std::string_view kSection = "History";
inline constexpr int kDefaultKeepDays = 365;
// About 27 years: the seconds of any value fit in 32 bits.
inline constexpr int kKeepDaysMax = 10000;
} // namespace history

struct HistorySettings {
    int keepDays = history::kDefaultKeepDays;
    bool operator==(const HistorySettings&) const = default;
};

inline constexpr std::array kHistoryFields{
    rangedIntSetting<&HistorySettings::keepDays>(history::kSection, "KeepDays",
                                                 history::kDefaultKeepDays, 0,
                                                 history::kKeepDaysMax, OutOfRange::Default,
                                                 kReadOnly),
};

// The login time before which sessions are pruned at `now`, or none (KeepDays 0).
inline std::int64_t historyPruneBefore(const HistorySettings& settings, std::int64_t now) {
    return settings.keepDays <= 0 ? 0 : now - static_cast<std::int64_t>(settings.keepDays) * 86400;
}

} // namespace av::avmoni

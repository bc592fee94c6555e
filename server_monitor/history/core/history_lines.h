#pragma once
// The console's answer to `Avmoni --history`: one tab-separated line per session and a total.
//
//   SESSION <login> <logout or -> <seconds> <user> <address> <aircraft,aircraft,...>
//   TOTAL <sessions> <seconds>
//
// Times are local "%Y-%m-%d %H:%M:%S"; texts are converted as the console front end prints
// game text (UTF-8, control characters blanked).

#include "server_monitor/history/core/history_records.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace av {

inline constexpr std::string_view kHistoryTimePattern = "%Y-%m-%d %H:%M:%S";

std::string historySessionLine(const HistorySession& session, std::int64_t now);
std::string historyTotalLine(const HistoryTotals& totals);

} // namespace av

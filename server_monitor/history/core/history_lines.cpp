/*
 * Builds the tab-separated text of a history search, one line for a session and one for the
 * totals, without a line end. An open session shows "-" as its logout while its seconds run up to
 * `now`.
 */
#include "server_monitor/history/core/history_lines.h"

#include "common/game_text.h"
#include "common/time_format.h"
#include "server_monitor/history/core/ipv4_range.h"

namespace av {

std::string historySessionLine(const HistorySession& session, std::int64_t now) {
    std::string line = "SESSION\t";
    line += formatLocalTime(kHistoryTimePattern, session.login);
    line += '\t';
    line += session.logout ? formatLocalTime(kHistoryTimePattern, *session.logout) : "-";
    line += '\t';
    line += std::to_string(session.seconds(now));
    line += '\t';
    line += consoleGameText(session.userName);
    line += '\t';
    line += dottedIpv4(session.address);
    line += '\t';
    // The tab before this field is already written, so a session without aircraft keeps an empty
    // last field.
    for (std::size_t i = 0; i < session.aircraft.size(); ++i) {
        if (i > 0)
            line += ',';
        line += consoleGameText(session.aircraft[i]);
    }
    return line;
}

std::string historyTotalLine(const HistoryTotals& totals) {
    return "TOTAL\t" + std::to_string(totals.sessions) + '\t' + std::to_string(totals.seconds);
}

} // namespace av

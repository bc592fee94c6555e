/*
 * Answers one history query with an HTTP status and a JSON body. The store is checked before the
 * query is parsed, so a missing store gives 503 even for a malformed query, which otherwise gives
 * 400.
 */
#include "server_monitor/app/avmoni_history_json.h"

#include "server_monitor/history/core/history_query.h"

#include <vector>

namespace av {

HistoryJsonAnswer historyJsonAnswer(AvmoniHistory* history, const Clock& clock,
                                    std::string_view query) {
    HistoryStore* store = history ? history->store() : nullptr;
    if (!store)
        return {503, renderHistoryErrorJson(kHistoryUnavailable)};
    const HistoryQueryParse parsed = parseHistoryQueryString(query);
    if (!parsed.query)
        return {400, renderHistoryErrorJson(parsed.error)};
    const std::int64_t now = clock.nowSeconds();
    if (parsed.perMinute) {
        std::vector<SessionSpan> spans;
        // The current minute is itself one of the minutes shown, hence the minus one: for 3
        // minutes the first would start 2 * 60 = 120 seconds before the current one.
        const std::int64_t first = minuteOf(now) - (kPerMinuteMinutes - 1) * 60;
        if (!store->sessionSpans(first, now, spans))
            return {503, renderHistoryErrorJson(kHistoryUnavailable)};
        return {200, renderPlayersPerMinuteJson(playersPerMinute(spans, now))};
    }
    HistorySearchResult result;
    if (!store->search(*parsed.query, kHistoryJsonSessionsMax, now, result))
        return {503, renderHistoryErrorJson(kHistoryUnavailable)};
    return {200, renderHistorySessionsJson(result.sessions, result.totals, result.users, now)};
}

} // namespace av

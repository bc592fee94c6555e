#pragma once
// GET /history.json: the player history as JSON, from the same query as `Avmoni --history`
// (user, address, since, until as URL parameters), or with per_minute=1 the players online
// in each minute of the last 24 hours:
//
//   {"sessions":[{"login":T,"logout":T|null,"seconds":N,"user":"..","address":"A.B.C.D",
//                 "port":N,"host":"..","aircraft":[".."],"end":"logout"},...],
//    "total":{"sessions":N,"seconds":N},"users":[{"user":"..","sessions":N,"seconds":N},...]}
//   {"per_minute":[{"t":<unix seconds of the minute's start>,"players":N},...]}
//
// Times are Unix seconds; texts are the game's converted to UTF-8. Without a history the
// answer is 503 {"error":"history unavailable"}; a bad parameter is 400 {"error":"..."}.

#include "server_monitor/history/core/history_records.h"
#include "server_monitor/history/core/players_per_minute.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace av {

struct HistoryJsonAnswer {
    int code = 200;
    std::string body;
};

// Answers the query part of a /history.json request (after '?', undecoded).
using HistoryJsonAnswerer = std::function<HistoryJsonAnswer(std::string_view query)>;

std::string renderHistorySessionsJson(std::span<const HistorySession> sessions,
                                      const HistoryTotals& totals,
                                      std::span<const HistoryUserTotal> users, std::int64_t now);
std::string renderPlayersPerMinuteJson(std::span<const MinutePlayers> minutes);
// {"error":"..."}
std::string renderHistoryErrorJson(std::string_view error);

inline constexpr std::string_view kHistoryUnavailable = "history unavailable";

} // namespace av

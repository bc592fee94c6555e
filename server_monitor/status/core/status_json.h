#pragma once
// The JSON status of a snapshot: the server's and the capture's state, the counters, the
// players as the connection list shows them and the last events and chat lines. Game text is
// converted to UTF-8 as the window shows it, and escaped so a page can show it as text.
//
//   {"version":..,"time":..,"healthy":..,"status":"FLYING ..","online":..,"flying":..,
//    "server":{..},"capture":{..},"counters":{..},"players":[..],"events":[..],"chat":[..]}

#include "server_monitor/status/core/status_snapshot.h"

#include <string>
#include <string_view>

namespace av {

inline constexpr std::string_view kJsonContentType = "application/json; charset=utf-8";

std::string renderStatusJson(const StatusSnapshot& snapshot);
// "LOGIN", "LOGOUT", "JOIN", "CHAT".
std::string_view statusEventKindName(StatusEventKind kind);

} // namespace av

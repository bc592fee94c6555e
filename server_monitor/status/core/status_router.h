#pragma once
// Which answer a request to the status server gets, from its method, path and
// "Authorization" header. The page itself holds no state and is served to anyone, so it can ask
// for the token; everything with the monitor's state needs the token when one is set.

#include "server_monitor/status/core/status_access.h"

#include <string_view>

namespace av {

enum class StatusEndpoint {
    Page,       // GET /: the live page
    Metrics,    // GET /metrics
    StatusJson, // GET /status.json
    Health,     // GET /healthz
    Live,       // GET /live: the page's WebSocket (the token comes as its first message)
    HistoryJson, // GET /history.json: the player history (see history_json.h)
    Unauthorized,
    NotFound,
    MethodNotAllowed,
};

inline constexpr std::string_view kPagePath = "/";
inline constexpr std::string_view kMetricsPath = "/metrics";
inline constexpr std::string_view kStatusJsonPath = "/status.json";
inline constexpr std::string_view kHealthPath = "/healthz";
inline constexpr std::string_view kLivePath = "/live";
inline constexpr std::string_view kHistoryPath = "/history.json";

// `target` is the request's path, with or without a query.
StatusEndpoint routeStatusRequest(std::string_view method, std::string_view target,
                                  std::string_view authorization, const StatusAccess& access);

// The HTTP status of an endpoint's answer (the health check's own is 200 or 503).
int statusCodeOf(StatusEndpoint endpoint);

} // namespace av

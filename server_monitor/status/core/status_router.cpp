#include "server_monitor/status/core/status_router.h"

#include <array>
#include <utility>

namespace av {

namespace {

constexpr std::array<std::pair<std::string_view, StatusEndpoint>, 6> kRoutes{{
    {kPagePath, StatusEndpoint::Page},
    {kMetricsPath, StatusEndpoint::Metrics},
    {kStatusJsonPath, StatusEndpoint::StatusJson},
    {kHealthPath, StatusEndpoint::Health},
    {kLivePath, StatusEndpoint::Live},
    {kHistoryPath, StatusEndpoint::HistoryJson},
}};

// Served without the token: the page holds nothing of the state, and the socket asks for
// the token itself.
bool isPublic(StatusEndpoint endpoint) {
    return endpoint == StatusEndpoint::Page || endpoint == StatusEndpoint::Live;
}

} // namespace

StatusEndpoint routeStatusRequest(std::string_view method, std::string_view target,
                                  std::string_view authorization, const StatusAccess& access) {
    const std::string_view path = target.substr(0, target.find_first_of("?#"));
    StatusEndpoint endpoint = StatusEndpoint::NotFound;
    for (const auto& [routePath, routeEndpoint] : kRoutes) {
        if (path == routePath)
            endpoint = routeEndpoint;
    }
    if (endpoint == StatusEndpoint::NotFound)
        return endpoint;
    if (method != "GET")
        return StatusEndpoint::MethodNotAllowed;
    if (!isPublic(endpoint) && !access.allowsAuthorization(authorization))
        return StatusEndpoint::Unauthorized;
    return endpoint;
}

int statusCodeOf(StatusEndpoint endpoint) {
    switch (endpoint) {
    case StatusEndpoint::Unauthorized:
        return 401;
    case StatusEndpoint::NotFound:
        return 404;
    case StatusEndpoint::MethodNotAllowed:
        return 405;
    default:
        return 200;
    }
}

} // namespace av

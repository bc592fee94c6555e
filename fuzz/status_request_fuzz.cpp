// Requests to the status server from anyone who can reach it: any method, path and
// "Authorization" header must route without harm; the state is never served without the
// token, and a listen text either parses to a valid port or says why not.
#include "server_monitor/status/core/status_access.h"
#include "server_monitor/status/core/status_listen.h"
#include "server_monitor/status/core/status_router.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// Splits the input at NUL bytes into the fields of a request.
std::string_view nextField(std::string_view& rest) {
    const std::size_t end = rest.find('\0');
    const std::string_view field = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    return field;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    const std::string_view token = nextField(rest);
    const std::string_view method = nextField(rest);
    const std::string_view target = nextField(rest);
    const std::string_view authorization = nextField(rest);

    const av::StatusAccess access{std::string(token)};
    const av::StatusEndpoint endpoint =
        av::routeStatusRequest(method, target, authorization, access);
    const bool stateServed = endpoint == av::StatusEndpoint::Metrics ||
                             endpoint == av::StatusEndpoint::StatusJson ||
                             endpoint == av::StatusEndpoint::Health;
    if (stateServed && !token.empty() && av::bearerToken(authorization) != token)
        std::abort();
    if (stateServed && method != "GET")
        std::abort();
    const int code = av::statusCodeOf(endpoint);
    if (code < 200 || code > 599)
        std::abort();

    std::string error;
    if (const auto listen = av::parseStatusListen(target, error)) {
        if (listen->port == 0 || listen->text.empty())
            std::abort();
        if (!listen->loopback() && !av::statusListenRefusal(*listen, false))
            std::abort();
    } else if (error.empty()) {
        std::abort();
    }
    return 0;
}

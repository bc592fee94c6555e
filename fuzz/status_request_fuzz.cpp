// Requests to the status server from anyone who can reach it: any method, path and
// "Authorization" header must route without harm; the state is never served without the
// token, and a listen text either parses to a valid port or says why not. The rest of the
// input is raw bytes from a connection, cut into pieces as they might arrive: the head scanner
// never takes more than the head bound, and what a complete head gets is an HTTP answer (or
// the upgrade), never the state without the token, and never an answer with a body announced.
#include "server_monitor/status/core/http_head_scanner.h"
#include "server_monitor/status/core/http_request_head.h"
#include "server_monitor/status/core/status_access.h"
#include "server_monitor/status/core/status_limits.h"
#include "server_monitor/status/core/status_listen.h"
#include "server_monitor/status/core/status_request.h"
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

// The raw bytes through the scanner in pieces whose sizes come from the bytes themselves, then
// the reply to a complete head.
void connectionBytes(std::string_view raw, const av::StatusAccess& access) {
    av::HttpHeadScanner scanner;
    std::size_t at = 0;
    std::size_t taken = 0;
    while (at < raw.size() && scanner.state() == av::HttpHeadScanner::State::NeedMore) {
        const std::size_t piece = 1 + static_cast<unsigned char>(raw[at]) % 64;
        const std::string_view bytes = raw.substr(at, piece);
        const std::size_t used = scanner.feed(bytes);
        if (used > bytes.size())
            std::abort();
        taken += used;
        at += piece;
    }
    if (scanner.length() > av::kStatusHeadLimit || taken != scanner.length())
        std::abort();
    if (scanner.state() != av::HttpHeadScanner::State::Complete)
        return;
    const std::string_view head = raw.substr(0, scanner.length());
    int snapshots = 0;
    const av::StatusReply reply = av::replyToStatusRequest(head, access, [&] {
        ++snapshots;
        return av::StatusSnapshot{};
    });
    if (reply.upgrade != reply.bytes.empty())
        std::abort();
    if (!reply.upgrade && !reply.bytes.starts_with("HTTP/1.1 "))
        std::abort();
    const auto request = av::parseHttpRequestHead(head);
    if (!request && (reply.upgrade || !reply.close))
        std::abort();
    if (request) {
        // Every view lies inside the head.
        for (const std::string_view part :
             {request->method, request->target, request->authorization, request->upgrade}) {
            if (!part.empty() && (part.data() < head.data() ||
                                  part.data() + part.size() > head.data() + head.size()))
                std::abort();
        }
        if (request->announcesBody && (snapshots != 0 || !reply.close || reply.upgrade))
            std::abort();
        if (snapshots != 0 && access.tokenRequired() &&
            !access.allowsAuthorization(request->authorization))
            std::abort();
        if (av::httpRequestPath(request->target).size() > request->target.size())
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    const std::string_view token = nextField(rest);
    const std::string_view method = nextField(rest);
    const std::string_view target = nextField(rest);
    const std::string_view authorization = nextField(rest);
    const std::string_view raw = rest;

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
    connectionBytes(raw, access);
    return 0;
}

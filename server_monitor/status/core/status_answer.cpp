/*
 * Builds complete HTTP/1.1 answers as strings, ready to send. statusAnswer maps a routed endpoint
 * to a code, headers and body, calling the snapshot source or the history answerer only in the
 * cases that need them. statusRefusal does the same for requests that never reached routing. Both
 * hand their parts to message, which lays out the bytes, so the framing is decided in one place.
 */
#include "server_monitor/status/core/status_answer.h"

#include "server_monitor/status/core/metrics_text.h"
#include "server_monitor/status/core/status_json.h"
#include "server_monitor/status/core/status_page.h"

#include <initializer_list>
#include <string_view>
#include <utility>

namespace av {

namespace {

using Header = std::pair<std::string_view, std::string_view>;

// The answers never go stale in a cache between the monitor and its reader.
constexpr std::string_view kNoStore = "no-store";
// The page runs only its own script and style and talks only to its own server.
constexpr std::string_view kPagePolicy = "default-src 'none'; script-src 'unsafe-inline'; "
                                         "style-src 'unsafe-inline'; connect-src 'self'";
constexpr std::string_view kPlain = "text/plain";

// A code without a case still gets a phrase, which keeps the status line well formed for whatever
// code the history answerer returns.
std::string_view reason(int code) {
    switch (code) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 413:
        return "Payload Too Large";
    case 431:
        return "Request Header Fields Too Large";
    case 503:
        return "Service Unavailable";
    default:
        return "Error";
    }
}

// Names and values are written as they stand, so they must hold no line break. The views need to
// live only until the return, as everything is copied into the text; that is why callers can pass
// temporaries as the body.
std::string message(int code, std::initializer_list<Header> headers, std::string_view body) {
    std::string text = "HTTP/1.1 " + std::to_string(code) + " ";
    text += reason(code);
    text += "\r\n";
    for (const auto& [name, value] : headers) {
        text += name;
        text += ": ";
        text += value;
        text += "\r\n";
    }
    // The length counts bytes, not characters, so UTF-8 bodies come out right. The second line end
    // is the empty line that closes the headers.
    text += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    text += body;
    return text;
}

} // namespace

std::string statusAnswer(StatusEndpoint endpoint, const StatusSnapshotSource& source,
                         const HistoryJsonAnswerer& history, std::string_view query) {
    switch (endpoint) {
    case StatusEndpoint::HistoryJson: {
        // The code comes from the answerer along with the body, so its errors reach the client as
        // JSON too. An empty function object must not be called, as that would throw
        // std::bad_function_call; it is answered with 503 instead.
        const HistoryJsonAnswer answer =
            history ? history(query)
                    : HistoryJsonAnswer{503, renderHistoryErrorJson(kHistoryUnavailable)};
        return message(answer.code,
                       {{"Content-Type", kJsonContentType}, {"Cache-Control", kNoStore}},
                       answer.body);
    }
    case StatusEndpoint::Page:
        return message(200,
                       {{"Content-Type", "text/html; charset=utf-8"},
                        {"Cache-Control", kNoStore},
                        {"Content-Security-Policy", kPagePolicy}},
                       statusPageHtml());
    case StatusEndpoint::Metrics:
        return message(200, {{"Content-Type", kMetricsContentType}, {"Cache-Control", kNoStore}},
                       renderMetrics(source()));
    case StatusEndpoint::StatusJson:
        return message(200, {{"Content-Type", kJsonContentType}, {"Cache-Control", kNoStore}},
                       renderStatusJson(source()));
    case StatusEndpoint::Health: {
        // One snapshot decides both the code and the body, so they cannot disagree. A check that
        // reads only the status code sees 503 when unhealthy.
        const bool healthy = statusHealthy(source().figures);
        return message(healthy ? 200 : 503,
                       {{"Content-Type", "text/plain; charset=utf-8"}, {"Cache-Control", kNoStore}},
                       healthy ? "ok\n" : "unhealthy\n");
    }
    case StatusEndpoint::Live:
        // A plain GET of the socket's path, without the upgrade.
        return message(400, {{"Content-Type", kPlain}}, "WebSocket only\n");
    case StatusEndpoint::Unauthorized:
        // HTTP requires a 401 to name the scheme it expects, and a 405, below, to list the allowed
        // methods.
        return message(401, {{"Content-Type", kPlain}, {"WWW-Authenticate", "Bearer"}},
                       "token required\n");
    case StatusEndpoint::NotFound:
        return message(404, {{"Content-Type", kPlain}}, "not found\n");
    case StatusEndpoint::MethodNotAllowed:
        return message(405, {{"Content-Type", kPlain}, {"Allow", "GET"}}, "GET only\n");
    }
    // Reached by a value that no case handles, so the function ends with a valid answer in any
    // event.
    return message(404, {{"Content-Type", kPlain}}, "not found\n");
}

// A code other than 413 or 431 is turned into 400, so the status line and the body fit together:
// 404 would go out as 400 with "bad request". "Connection: close" tells the client to send nothing
// more on this connection.
std::string statusRefusal(int code) {
    std::string_view body = "bad request\n";
    if (code == 413)
        body = "no request here takes a body\n";
    else if (code == 431)
        body = "request head too large\n";
    else
        code = 400;
    return message(code, {{"Content-Type", kPlain}, {"Connection", "close"}}, body);
}

} // namespace av

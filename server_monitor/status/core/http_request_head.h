#pragma once
// An HTTP/1.x request head (request line and headers, as HttpHeadScanner delimits it), read
// strictly: one space between the request line's parts, HTTP/1.0 or 1.1, header names as
// tokens with the colon right after them, no folded lines, no control bytes but tabs. Only the
// headers the status server acts on are kept, as views into the head.

#include <optional>
#include <string>
#include <string_view>

namespace av {

struct HttpRequestHead {
    std::string_view method;
    std::string_view target;
    int minorVersion = 1;           // HTTP/1.0 or HTTP/1.1
    std::string_view authorization; // the first one
    std::string_view upgrade;
    bool closeAsked = false;     // Connection: close
    bool keepAliveAsked = false; // Connection: keep-alive
    // Content-Length other than 0, or any Transfer-Encoding: no route takes a body.
    bool announcesBody = false;

    // Whether the connection stays open after the answer.
    bool keepAlive() const { return minorVersion == 1 ? !closeAsked : keepAliveAsked; }
    bool upgradesToWebSocket() const;
};

std::optional<HttpRequestHead> parseHttpRequestHead(std::string_view head);

// The path a target names, for routing: the path of an absolute-form target, with its query and
// fragment, and with percent-encoded unreserved characters decoded ("/%6detrics" is
// "/metrics"), as URLs are compared; never longer than the target.
std::string httpRequestPath(std::string_view target);

} // namespace av

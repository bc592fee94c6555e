/*
 * Splits a request head into views and flags in one pass, and turns a target into the path used
 * for routing. parseHttpRequestHead() gives nothing at the first line that breaks the rules, never
 * a partly filled request. Its views point into the caller's buffer, which must stay unchanged as
 * long as the request is used; httpRequestPath() returns a string of its own.
 */
#include "server_monitor/status/core/http_request_head.h"

#include <cctype>

namespace av {

namespace {

bool tokenChar(unsigned char c) {
    if (std::isalnum(c))
        return true;
    constexpr std::string_view kMarks = "!#$%&'*+-.^_`|~";
    return c != 0 && kMarks.find(static_cast<char>(c)) != std::string_view::npos;
}

bool isToken(std::string_view text) {
    if (text.empty())
        return false;
    for (const char c : text) {
        // The cast matters: a negative char passed to std::isalnum is undefined behaviour.
        if (!tokenChar(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

// Visible ASCII and bytes of 0x80 and above (which old clients send in values), blanks where
// `blanks`.
bool fieldText(std::string_view text, bool blanks) {
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        // A tab passes only with `blanks`, and so does a space; a CR in the middle of a line is
        // refused either way.
        if (c == 0x7f || (c < 0x20 && !(blanks && c == '\t')) || (c == ' ' && !blanks))
            return false;
    }
    return true;
}

// ASCII words compared without regard to case, as header names and connection options are.
bool sameWord(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

std::string_view trimmedBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// The next line without its end; `rest` moves past it. False when no line end is left.
bool nextLine(std::string_view& rest, std::string_view& line) {
    const std::size_t end = rest.find('\n');
    if (end == std::string_view::npos)
        return false;
    line = rest.substr(0, end);
    rest.remove_prefix(end + 1);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return true;
}

// Each element of a comma-separated header value.
template <typename F> void forEachElement(std::string_view value, F&& f) {
    // Empty elements are passed on as well: "close,,x" gives "close", "" and "x". The callback has
    // to put up with them.
    while (!value.empty()) {
        const std::size_t comma = value.find(',');
        f(trimmedBlanks(value.substr(0, comma)));
        value.remove_prefix(comma == std::string_view::npos ? value.size() : comma + 1);
    }
}

bool unreserved(unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

bool HttpRequestHead::upgradesToWebSocket() const {
    // The whole value must be this one word; a list such as "websocket, other" does not match.
    return sameWord(trimmedBlanks(upgrade), "websocket");
}

std::optional<HttpRequestHead> parseHttpRequestHead(std::string_view head) {
    // Empty lines may come before the request line.
    while (!head.empty() && (head.front() == '\r' || head.front() == '\n'))
        head.remove_prefix(1);
    std::string_view line;
    if (!nextLine(head, line))
        return std::nullopt;
    HttpRequestHead request;
    // The first and the last space bound the target, so a surplus space lands inside it: "GET /a b
    // HTTP/1.1" gives the target "/a b", which fieldText() then refuses. A line with a single
    // space has no version and is refused at once.
    const std::size_t firstSpace = line.find(' ');
    const std::size_t lastSpace = line.rfind(' ');
    if (firstSpace == std::string_view::npos || lastSpace == firstSpace)
        return std::nullopt;
    request.method = line.substr(0, firstSpace);
    request.target = line.substr(firstSpace + 1, lastSpace - firstSpace - 1);
    const std::string_view version = line.substr(lastSpace + 1);
    if (!isToken(request.method) || request.target.empty() || !fieldText(request.target, false))
        return std::nullopt;
    if (version == "HTTP/1.1")
        request.minorVersion = 1;
    else if (version == "HTTP/1.0")
        request.minorVersion = 0;
    else
        return std::nullopt;

    bool haveAuthorization = false;
    for (;;) {
        // Only an empty line ends the headers; a head that runs out before one is refused as
        // incomplete.
        if (!nextLine(head, line))
            return std::nullopt;
        if (line.empty())
            break;
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            return std::nullopt;
        const std::string_view name = line.substr(0, colon);
        const std::string_view value = trimmedBlanks(line.substr(colon + 1));
        // A name with blanks around it, or a folded line, is how requests are smuggled.
        if (!isToken(name) || !fieldText(value, true))
            return std::nullopt;
        if (sameWord(name, "authorization")) {
            // A flag, not a test for an empty value: an empty first header still counts, and a
            // second one cannot take its place.
            if (!haveAuthorization)
                request.authorization = value;
            haveAuthorization = true;
        } else if (sameWord(name, "upgrade")) {
            request.upgrade = value;
        } else if (sameWord(name, "connection")) {
            // The flags are only ever set, so options spread over several Connection headers add
            // up.
            forEachElement(value, [&](std::string_view element) {
                if (sameWord(element, "close"))
                    request.closeAsked = true;
                else if (sameWord(element, "keep-alive"))
                    request.keepAliveAsked = true;
            });
        } else if (sameWord(name, "content-length")) {
            // Compared as text, so "00" or an empty value also counts as a body.
            if (value != "0")
                request.announcesBody = true;
        } else if (sameWord(name, "transfer-encoding")) {
            request.announcesBody = true;
        }
    }
    return request;
}

std::string httpRequestPath(std::string_view target) {
    // Absolute form: "http://host:port/path".
    if (const std::size_t scheme = target.find("://");
        scheme != std::string_view::npos && target.front() != '/') {
        const std::size_t path = target.find('/', scheme + 3);
        target = path == std::string_view::npos ? std::string_view("/") : target.substr(path);
    }
    target = target.substr(0, target.find_first_of("?#"));
    std::string path;
    path.reserve(target.size());
    for (std::size_t i = 0; i < target.size(); ++i) {
        // Both digits must be there: in "/%6" the percent sign is copied as it stands.
        if (target[i] == '%' && i + 2 < target.size()) {
            const int high = hexValue(target[i + 1]);
            const int low = hexValue(target[i + 2]);
            if (high >= 0 && low >= 0) {
                const auto decoded = static_cast<unsigned char>(high * 16 + low);
                // Other characters stay encoded, so "%2F" does not turn into a path separator.
                // Decoded text is not scanned again, which keeps "%2541" as it is.
                if (unreserved(decoded)) {
                    path.push_back(static_cast<char>(decoded));
                    // With the loop's own step this passes the three characters of the escape.
                    i += 2;
                    continue;
                }
            }
        }
        path.push_back(target[i]);
    }
    return path;
}

} // namespace av

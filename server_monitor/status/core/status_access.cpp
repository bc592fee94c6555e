/*
 * Decides whether a request's credentials match the configured token. A header value is first cut
 * down to its token by bearerToken, then takes the same check as a token sent alone; the
 * comparison itself is sameSecret's. With no token configured, both checks let the request pass.
 */
#include "server_monitor/status/core/status_access.h"

#include <cctype>

namespace av {

namespace {

constexpr std::string_view kBearer = "bearer";

bool blank(char c) {
    return c == ' ' || c == '\t';
}

// The carriage return counts as a blank here, so a token file with CR LF line ends gives the same
// token as one with LF.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (blank(text.front()) || text.front() == '\r'))
        text.remove_prefix(1);
    while (!text.empty() && (blank(text.back()) || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

} // namespace

std::string_view bearerToken(std::string_view header) {
    header = trimmed(header);
    // The size test comes first so that the index is in range. "Bearer" with nothing but blanks
    // after it is trimmed to six characters and ends here as well.
    if (header.size() <= kBearer.size() || !blank(header[kBearer.size()]))
        return {};
    for (std::size_t i = 0; i < kBearer.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(header[i])) != kBearer[i])
            return {};
    }
    return trimmed(header.substr(kBearer.size()));
}

bool sameSecret(std::string_view a, std::string_view b) {
    unsigned difference = a.size() == b.size() ? 0u : 1u;
    // The loop has no early exit and runs over a, so allowsToken passes the stored token first:
    // the number of steps does not follow what the client sent. Missing bytes of b count as 0, and
    // the size test above already marks such a pair as different.
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto other = i < b.size() ? static_cast<unsigned char>(b[i]) : 0u;
        difference |= static_cast<unsigned char>(a[i]) ^ other;
    }
    return difference == 0;
}

bool StatusAccess::allowsAuthorization(std::string_view header) const {
    return !tokenRequired() || allowsToken(bearerToken(header));
}

bool StatusAccess::allowsToken(std::string_view token) const {
    return !tokenRequired() || (!token.empty() && sameSecret(token_, token));
}

std::string tokenFromFileText(std::string_view text) {
    // Without a line feed, end is npos and substr takes the whole text.
    const std::size_t end = text.find('\n');
    return std::string(trimmed(text.substr(0, end)));
}

} // namespace av

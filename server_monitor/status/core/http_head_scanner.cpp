/*
 * Runs a small state machine over the bytes, one at a time; its state lives in the members, so a
 * line end split between two pieces is still recognised.
 */
#include "server_monitor/status/core/http_head_scanner.h"

#include "server_monitor/status/core/status_limits.h"

namespace av {

std::size_t HttpHeadScanner::feed(std::string_view bytes) {
    std::size_t used = 0;
    while (state_ == State::NeedMore && used < bytes.size()) {
        // Checked before a byte is taken: a head of exactly the limit can still complete, and only
        // a further byte makes it too large.
        if (length_ == kStatusHeadLimit) {
            state_ = State::TooLarge;
            break;
        }
        const char c = bytes[used++];
        ++length_;
        if (c == '\n') {
            if (lineStart_ && seenText_) {
                state_ = State::Complete;
                break;
            }
            // Empty lines before the request line are skipped, as HTTP allows.
            lineStart_ = true;
            crAtStart_ = false;
        } else if (c == '\r' && lineStart_ && !crAtStart_) {
            // Only one CR may precede the LF of an empty line; a second one makes the line count
            // as text.
            crAtStart_ = true;
        } else {
            seenText_ = true;
            lineStart_ = false;
            crAtStart_ = false;
        }
    }
    return used;
}

} // namespace av

#pragma once
// HttpHeadScanner: finds where a request's head (request line and headers) ends in bytes that
// come in pieces, keeping nothing of them but where it is, and refuses a head longer than
// kStatusHeadLimit. A head ends at its first empty line; lines end in CR LF or a bare LF.

#include <cstddef>
#include <string_view>

namespace av {

class HttpHeadScanner {
public:
    enum class State { NeedMore, Complete, TooLarge };

    // Scans `bytes`, the ones that follow those scanned before, and returns how many of them
    // belong to the head (all of them while it has not ended; none once it is complete or too
    // large).
    std::size_t feed(std::string_view bytes);

    State state() const { return state_; }
    // Bytes scanned so far: the head's length once it is complete.
    std::size_t length() const { return length_; }
    bool started() const { return length_ > 0; }
    void reset() { *this = HttpHeadScanner(); }

private:
    State state_ = State::NeedMore;
    std::size_t length_ = 0;
    bool lineStart_ = true;  // the next byte begins a line
    bool crAtStart_ = false; // the line so far is a lone CR
    bool seenText_ = false;  // past the empty lines that may come before the request line
};

} // namespace av

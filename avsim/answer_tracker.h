#pragma once
// The answers the game server waits for on one connection: every handshake frame it sends has
// answers that a well-behaved client gives (the protocol's answers table), and the server
// notes which came and which did not come in time.

#include "protocol/core/frame.h"
#include "protocol/core/frame_writer.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace av {

class AnswerTracker {
public:
    // A client that never answers must not make the list grow without end.
    static constexpr std::size_t kMaxPending = 256;

    struct Expected {
        std::uint32_t requestType = 0;
        std::string label; // how the log names the answer
        FrameBytes frame;  // the exact bytes expected back
        std::uint32_t sentMs = 0;
    };

    struct Match {
        Expected expected;
        bool inOrder = true; // no older expected answer was still outstanding
    };

    // Notes an answer to wait for. When the list is full the oldest entry is given up and
    // returned, so the caller can report it as not answered.
    std::optional<Expected> expect(Expected expected);

    // The outstanding entry whose bytes equal the received frame (the oldest such one),
    // removed from the list; nothing when the frame answers nothing.
    std::optional<Match> match(const FrameView& received);

    // Entries sent at least timeoutMs ago, removed and returned in sending order. Times are a
    // wrapping millisecond clock.
    std::vector<Expected> expire(std::uint32_t nowMs, std::uint32_t timeoutMs);

    std::size_t pending() const { return pending_.size(); }

private:
    std::deque<Expected> pending_;
};

} // namespace av

#pragma once
// The last payload ranges of one direction of a TCP connection, by sequence number. A segment
// the sender transmitted again (no acknowledgement in time, a tail-loss probe) crosses the wire
// twice and the capture sees it twice; its messages must still count once. Segments that
// arrive out of order are new data and are handled as they come. Only the last few ranges are
// kept: a retransmission older than that counts again, which is rare and costs a double, never
// a loss.
//
// It also knows where the stream is expected to go on: the sequence number after the last
// segment that brought new bytes. A segment that begins there continues the stream in step.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace av {

class SeenSegments {
public:
    static constexpr std::size_t kRemembered = 8;

    // How many leading bytes of a payload at `sequence` of `length` bytes were seen before:
    // `length` for a retransmission, 0 for new data, in between when a resent segment also
    // carries new bytes. The segment is remembered. Sequence numbers wrap around at 2^32.
    std::uint32_t seenPrefix(std::uint32_t sequence, std::uint32_t length);

    // The sequence number after the bytes of the last segment that brought new ones; none
    // before the first such segment. A resend leaves it as it is.
    std::optional<std::uint32_t> nextSequence() const {
        return nextSequence_ == kNoSequence
                   ? std::nullopt
                   : std::optional<std::uint32_t>(static_cast<std::uint32_t>(nextSequence_));
    }
    // Whether a segment at `sequence` begins where the stream is expected to go on. One
    // comparison: it is asked for every captured payload.
    bool continuesAt(std::uint32_t sequence) const { return sequence == nextSequence_; }

    // Forgets every range and the next sequence number (a new connection in the same place).
    void clear();

private:
    struct Range {
        std::uint32_t start = 0;
        std::uint32_t length = 0;
    };
    std::array<Range, kRemembered> ranges_{};
    std::size_t count_ = 0;
    std::size_t next_ = 0; // the slot the next range goes to, oldest first once full
    // Wider than a sequence number, so that "none yet" is a value no segment begins at.
    static constexpr std::uint64_t kNoSequence = std::uint64_t{1} << 32;
    std::uint64_t nextSequence_ = kNoSequence;
};

} // namespace av

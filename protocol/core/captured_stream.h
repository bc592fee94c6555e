#pragma once
// One direction of one game connection as the capture sees it, segment by segment. Senders
// pack frames into full segments, so a frame often begins in one segment and ends in the
// next; walking each payload alone would lose that frame and read the next payload from a
// wrong start. This keeps the cut frame's bytes and reads them together with the segment
// that continues the stream in step. Anything else (a gap, a segment out of order, a resend)
// drops the kept bytes, and the payload is walked from its first byte as before.
//
// Resent bytes are handled once (SeenSegments); the frames are handed on in whole-frame
// chunks. Nothing is allocated: the kept frame lives in a fixed buffer.

#include "capture/core/seen_segments.h"
#include "common/byte_order.h"
#include "protocol/core/frame.h"
#include "protocol/core/frame_walk.h"
#include "protocol/core/frame_writer.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace av {

// The largest frame a cut may be carried for: the game puts at most kMaxPayloadSize bytes
// in a frame's payload (its longest messages are texts: chat, aircraft commands, the field
// name), so no frame it sends is longer than that plus the head. A longer length field is
// not a frame of the game but a stream read from a wrong start, and says nothing about where
// the next frame begins.
inline constexpr std::size_t kLargestGameFrame = kMaxPayloadSize + kFrameHeadSize;
static_assert(kLargestGameFrame <= 64 * 1024);

class CapturedStream {
public:
    // One TCP payload of this direction beginning at `sequence`. Hands chunk(ByteView) the
    // frames to handle, in order, each chunk whole frames only. An empty payload (a bare
    // acknowledgement) changes nothing.
    template <typename ChunkHandler>
    void feed(std::uint32_t sequence, ByteView payload, ChunkHandler&& chunk) {
        auto noFrame = [](const FrameView&) {};
        feedWith(sequence, payload, noFrame, chunk);
    }
    // The same, handing each frame to frame(const FrameView&) as the walk finds it, so that
    // the frames are walked once.
    template <typename FrameHandler>
    void feedFrames(std::uint32_t sequence, ByteView payload, FrameHandler&& frame) {
        auto noChunk = [](ByteView) {};
        feedWith(sequence, payload, frame, noChunk);
    }

    // Forgets everything (the connection ended, or its place is taken by another).
    void clear();

    // The bytes of a cut frame kept for the next segment (for tests and accounting).
    std::size_t carried() const { return tailLength_; }

private:
    template <typename FrameHandler, typename ChunkHandler>
    void feedWith(std::uint32_t sequence, ByteView payload, FrameHandler& frame,
                  ChunkHandler& chunk);
    // What an in-step payload does to a kept frame, or to the rest of a dropped one: the kept
    // frame made whole by it (empty if none), and the payload's bytes left to walk.
    struct Continued {
        ByteView completed;
        ByteView rest;
    };
    // Out of line, and calling no handler: most payloads begin on a frame with nothing kept,
    // and the handlers stay inlined in the walk.
    Continued continueCut(ByteView payload);
    // Hands the whole frames at the start of `bytes` on, each to frame and then all of them to
    // chunk, and keeps a frame that the bytes' end cuts, when its size allows.
    template <typename FrameHandler, typename ChunkHandler>
    void walk(ByteView bytes, FrameHandler& frame, ChunkHandler& chunk);
    static FrameView viewOf(ByteView whole) {
        return FrameView{loadU32Le(whole.data() + kFrameLengthFieldSize), whole,
                         whole.subspan(kFrameHeadSize)};
    }
    // Appends bytes to the kept frame until it is whole (`whole` then set) or the bytes run
    // out; the number of bytes taken. A kept frame whose length field turns out to be no
    // game frame's is dropped, and 0 is taken.
    std::size_t complete(ByteView bytes, bool& whole);
    void keep(ByteView cut);
    void dropTail();

    // The size of the frame whose length field is at p (frame head included), or 0 when the
    // length field cannot begin a frame. Inline: the walk asks it for every frame.
    static std::size_t frameSize(const std::uint8_t* p) {
        // The length is taken as signed, as the frame walk takes it: a huge value is no frame.
        const auto length = static_cast<std::int32_t>(loadU32Le(p));
        const std::int64_t size = std::int64_t{length} + std::int64_t{kFrameLengthFieldSize};
        return size < static_cast<std::int64_t>(kFrameHeadSize) ? 0
                                                                : static_cast<std::size_t>(size);
    }

    SeenSegments seen_;
    std::array<std::uint8_t, kLargestGameFrame> tail_{};
    std::size_t tailLength_ = 0;
    // Bytes still to come of a cut frame whose kept bytes were dropped while its size was
    // known: the continuation in step begins with them, and they are skipped.
    std::size_t skip_ = 0;
};

template <typename FrameHandler, typename ChunkHandler>
void CapturedStream::feedWith(std::uint32_t sequence, ByteView payload, FrameHandler& frame,
                              ChunkHandler& chunk) {
    if (payload.empty())
        return;
    const bool inStep = seen_.continuesAt(sequence);
    const std::uint32_t seen =
        seen_.seenPrefix(sequence, static_cast<std::uint32_t>(payload.size()));
    ByteView rest = payload;
    if (seen == payload.size()) {
        // A resend of what was handled: the stream still goes on where it did, but the kept
        // bytes are not trusted across it; the rest of their frame will be skipped.
        dropTail();
        return;
    }
    if (seen != 0 || !inStep) {
        // Not in step: read from the first frame of the new bytes, as a lone segment.
        tailLength_ = 0;
        skip_ = 0;
        rest = framesFrom(payload, seen);
    } else if ((tailLength_ | skip_) != 0) {
        const Continued continued = continueCut(payload);
        if (!continued.completed.empty()) {
            frame(viewOf(continued.completed));
            chunk(continued.completed);
        }
        rest = continued.rest;
    }
    // One walk for every case, so that it is inlined where the frames are handled.
    walk(rest, frame, chunk);
}

template <typename FrameHandler, typename ChunkHandler>
void CapturedStream::walk(ByteView bytes, FrameHandler& frame, ChunkHandler& chunk) {
    std::size_t pos = 0;
    while (bytes.size() - pos >= kFrameLengthFieldSize) {
        const std::size_t size = frameSize(bytes.data() + pos);
        if (size == 0)
            break; // no frame begins here: nothing to hand on, nothing to keep
        if (size > bytes.size() - pos) {
            keep(bytes.subspan(pos));
            break;
        }
        frame(viewOf(bytes.subspan(pos, size)));
        pos += size;
    }
    if (pos != bytes.size() && bytes.size() - pos < kFrameLengthFieldSize)
        keep(bytes.subspan(pos)); // even the length field is cut
    if (pos > 0)
        chunk(bytes.first(pos));
}

} // namespace av

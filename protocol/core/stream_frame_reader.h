#pragma once
// The stateful frame reader of the protocol client's connection: TCP hands the byte stream in
// arbitrary chunks, and this reader cuts it into whole frames, keeping an incomplete frame in
// a fixed 8192-byte buffer until the rest arrives.

#include "common/byte_order.h"
#include "protocol/core/frame.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace av {

class StreamFrameReader {
public:
    static constexpr std::size_t kBufferSize = 8192;

    enum class FeedResult {
        Ok,
        // The stream holds a length below 4 (a frame without a type) or a frame longer than
        // the buffer: the stream cannot be followed further, so the caller drops the
        // connection. The reader has already reset itself.
        DropConnection,
    };

    // Hands each frame that the chunk completes to handler(const FrameView&), in order; every
    // frame handed is whole (head and payload). A chunk of 0 bytes (the peer closed) forgets
    // a partial frame. Frames that lie whole inside the chunk are read from the chunk itself,
    // so a chunk of any size works; only a frame's unfinished tail is kept. The handler may
    // call reset() (the rest of the chunk is then dropped) but must not feed this reader.
    template <typename Handler> FeedResult feed(ByteView chunk, Handler&& handler);

    // Forgets a partial frame, as when a new connection is established.
    void reset();

    std::size_t pending() const { return pending_; }

private:
    enum class Fill { NeedMore, Complete, Bad };

    // Size of the frame whose length field starts at p, or 0 when the reader cannot take it.
    static std::size_t frameSize(const std::uint8_t* p);
    // Moves bytes of the chunk after the pending ones until the pending frame is complete.
    Fill fillPending(ByteView chunk, std::size_t& pos);
    // Keeps the unfinished tail of the chunk for the next feed.
    bool keep(ByteView tail);
    FeedResult drop();

    std::array<std::uint8_t, kBufferSize> buffer_{};
    std::size_t pending_ = 0;
    std::uint64_t resets_ = 0;
};

template <typename Handler>
StreamFrameReader::FeedResult StreamFrameReader::feed(ByteView chunk, Handler&& handler) {
    if (chunk.empty()) {
        reset();
        return FeedResult::Ok;
    }
    const std::uint64_t generation = resets_;
    std::size_t pos = 0;
    if (pending_ > 0) {
        switch (fillPending(chunk, pos)) {
        case Fill::NeedMore:
            return FeedResult::Ok;
        case Fill::Bad:
            return drop();
        case Fill::Complete:
            break;
        }
        const std::size_t size = pending_;
        pending_ = 0;
        const ByteView frame(buffer_.data(), size);
        handler(FrameView{loadU32Le(frame.data() + kFrameLengthFieldSize), frame,
                          frame.subspan(kFrameHeadSize)});
        if (resets_ != generation)
            return FeedResult::Ok;
    }
    while (chunk.size() - pos >= kFrameLengthFieldSize) {
        const std::size_t size = frameSize(chunk.data() + pos);
        if (size == 0)
            return drop();
        if (size > chunk.size() - pos)
            break;
        const ByteView frame = chunk.subspan(pos, size);
        pos += size;
        handler(FrameView{loadU32Le(frame.data() + kFrameLengthFieldSize), frame,
                          frame.subspan(kFrameHeadSize)});
        if (resets_ != generation)
            return FeedResult::Ok;
    }
    return keep(chunk.subspan(pos)) ? FeedResult::Ok : drop();
}

} // namespace av

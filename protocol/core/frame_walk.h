#pragma once
// The stateless frame walk over one run of bytes: the frames that lie whole in it. A frame
// cut by the run's end is left out here; joining it with the next captured segment of its
// connection is CapturedStream's work (captured_stream.h).

#include "common/byte_order.h"
#include "protocol/core/frame.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace av {

// Hands each whole frame of payload to handler(const FrameView&), in order, and returns how
// many it handed. The walk stops at a length field that makes the frame shorter than its
// 8-byte head or longer than what is left; the rest of the payload is ignored. A handler that
// returns bool can end the walk early by returning false. Nothing is allocated.
template <typename Handler> std::size_t walkFrames(ByteView payload, Handler&& handler) {
    std::size_t count = 0;
    std::size_t pos = 0;
    while (payload.size() - pos >= kFrameLengthFieldSize) {
        const std::size_t rest = payload.size() - pos;
        // The length is taken as signed, so a huge value is negative and fails the size test.
        const auto length = static_cast<std::int32_t>(loadU32Le(payload.data() + pos));
        const std::int64_t size = std::int64_t{length} + std::int64_t{kFrameLengthFieldSize};
        if (size < static_cast<std::int64_t>(kFrameHeadSize) ||
            static_cast<std::uint64_t>(size) > rest)
            break;
        const ByteView frame = payload.subspan(pos, static_cast<std::size_t>(size));
        const FrameView view{loadU32Le(frame.data() + kFrameLengthFieldSize), frame,
                             frame.subspan(kFrameHeadSize)};
        ++count;
        pos += static_cast<std::size_t>(size);
        if constexpr (std::is_same_v<std::invoke_result_t<Handler&, const FrameView&>, bool>) {
            if (!handler(view))
                break;
        } else {
            handler(view);
        }
    }
    return count;
}

// The part of payload from the first whole frame that begins at or after byte `from`; the
// frames before it were handled already (the capture saw those bytes before). Empty when no
// frame begins there.
inline ByteView framesFrom(ByteView payload, std::size_t from) {
    if (from == 0)
        return payload;
    ByteView rest;
    walkFrames(payload, [&](const FrameView& frame) {
        const auto at = static_cast<std::size_t>(frame.frame.data() - payload.data());
        if (at < from)
            return true;
        rest = payload.subspan(at);
        return false;
    });
    return rest;
}

} // namespace av

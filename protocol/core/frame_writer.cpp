#include "protocol/core/frame_writer.h"

#include <algorithm>
#include <limits>

namespace av {

namespace {

constexpr std::size_t kLargestPayload =
    std::numeric_limits<std::uint32_t>::max() - kFrameLengthFieldSize;

FrameBytes frameHead(std::uint32_t type, std::size_t payloadSize) {
    FrameBytes frame(kFrameHeadSize + payloadSize);
    writeU32Le(frame, 0, static_cast<std::uint32_t>(payloadSize + kFrameLengthFieldSize));
    writeU32Le(frame, kFrameLengthFieldSize, type);
    return frame;
}

} // namespace

FrameBytes writeFrame(std::uint32_t type, ByteView payload) {
    if (payload.size() > kLargestPayload)
        return {};
    FrameBytes frame = frameHead(type, payload.size());
    std::copy(payload.begin(), payload.end(), frame.begin() + kFrameHeadSize);
    return frame;
}

FrameBytes writeFrame(MsgType type, ByteView payload) {
    return writeFrame(static_cast<std::uint32_t>(type), payload);
}

FrameBytes newFrame(MsgType type, std::size_t payloadSize) {
    if (payloadSize > kLargestPayload)
        return {};
    return frameHead(static_cast<std::uint32_t>(type), payloadSize);
}

MutableByteView framePayload(FrameBytes& frame) {
    if (frame.size() < kFrameHeadSize)
        return {};
    return MutableByteView(frame).subspan(kFrameHeadSize);
}

} // namespace av

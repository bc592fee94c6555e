#pragma once
// Builds whole frames, each ready to go to the connection in one send.

#include "common/byte_order.h"
#include "protocol/core/frame.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace av {

using FrameBytes = std::vector<std::uint8_t>;

// The largest payload the game itself puts in a frame. Texts that run to the end of a frame
// are cut so that our own frames stay within it.
inline constexpr std::size_t kMaxPayloadSize = 7996;

// L = payload size + 4, the type, then the payload. A payload above kMaxPayloadSize is still
// written whole and unchanged: it can only be the echo of a big type-43 or type-44 frame
// (the reader accepts frames up to its 8192-byte buffer), and the server expects that frame
// back byte for byte; a cut echo would put a wrong frame into its stream. Only a payload that
// the 32-bit length field cannot describe gives an empty result (nothing to send).
FrameBytes writeFrame(std::uint32_t type, ByteView payload);
FrameBytes writeFrame(MsgType type, ByteView payload);

// A frame with its head written and payloadSize zero bytes of payload, for writers that fill
// the payload in place (framePayload gives it to them).
FrameBytes newFrame(MsgType type, std::size_t payloadSize);
MutableByteView framePayload(FrameBytes& frame);

} // namespace av

#pragma once
// The answers a game client gives by itself to the server's handshake frames; they keep a
// client logged in. Our own protocol client sends them as soon as it dispatches a frame.

#include "protocol/core/frame.h"
#include "protocol/core/frame_writer.h"

#include <vector>

namespace av {

// The frames to send, in sending order, for one frame received from the server:
//   type 4       -> ack (9, 0), ack (10, 0), ack (11, 0), the type-4 frame unchanged, type 33
//   type 5       -> an ack whose 8 payload bytes are the frame's first 8 payload bytes
//   type 16      -> ack (7, 0)
//   type 33      -> ack (4, 0)
//   type 43, 44  -> the frame unchanged
// Every other type gets no answer. A type-5 frame shorter than 8 payload bytes names no object,
// so it is not acknowledged.
std::vector<FrameBytes> answersTo(const FrameView& received);

} // namespace av

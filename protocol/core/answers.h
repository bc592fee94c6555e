#pragma once
// The answers a game client gives by itself to the server's handshake frames; they keep a
// client logged in. Our own protocol client sends them as soon as it dispatches a frame.

#include "protocol/core/frame.h"
#include "protocol/core/frame_writer.h"

#include <array>
#include <cstdint>
#include <vector>

namespace av {

// The codes of the acknowledgements we answer with; each goes with the value kAnswerAckValue.
inline constexpr std::array<std::uint32_t, 3> kFieldNameAckCodes{9, 10, 11};
inline constexpr std::uint32_t kType16AckCode = 7;
inline constexpr std::uint32_t kType33AckCode = 4;
inline constexpr std::uint32_t kAnswerAckValue = 0;

// The frames to send, in sending order, for one frame received from the server:
//   type 4       -> an ack for each of kFieldNameAckCodes in order, the type-4 frame unchanged,
//                   type 33
//   type 5       -> an ack whose 8 payload bytes are the frame's first 8 payload bytes
//   type 16      -> the ack kType16AckCode
//   type 33      -> the ack kType33AckCode
//   type 43, 44  -> the frame unchanged
// Every other type gets no answer. A type-5 frame shorter than 8 payload bytes names no object,
// so it is not acknowledged.
std::vector<FrameBytes> answersTo(const FrameView& received);

} // namespace av

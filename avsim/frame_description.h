#pragma once
// The log fields of one game frame: its type and size, then the fields of its layout, decoded
// with the protocol's own readers. A field that the frame is too short to hold is left out.

#include "avsim/sim_log.h"
#include "protocol/core/frame.h"

#include <string>

namespace av {

void describeFrame(const FrameView& frame, LogFields& fields);

// A short name of a frame for answer checks: "6(9,0)" for an acknowledgement, "33" for an
// empty frame, "T(echo)" for any other frame of type T.
std::string frameLabel(const FrameView& frame);

} // namespace av

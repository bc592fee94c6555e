#pragma once
// What the readers of the capture file formats have in common: the frame they hand out, the
// byte order of a file, and the bound on a frame.

#include "capture/core/chunked_input.h"
#include "common/byte_order.h"

#include <cstdint>
#include <string>

namespace av {

// One frame of a capture file, in view until the next frame is read.
struct CapturedFrame {
    int linkType = 0; // a link_type.h number, or another the delivery does not read
    ByteView bytes;
    std::int64_t timestampMicros = 0; // since the Unix epoch
};

enum class FrameStep {
    Frame,  // `frame` holds the next one
    End,    // the file ended where a record or block could begin
    Failed, // the file is damaged here; the reason is in the error text
};

// The longest frame a file may hold: libpcap's bound for every link type read here. A longer
// length is damage (or a hostile file), never a reason to allocate.
inline constexpr std::uint32_t kMaxCapturedLength = 262144;

// The frames of one file whose header has been read.
class CaptureFileFormat {
public:
    virtual ~CaptureFileFormat() = default;

    // After End or Failed, every further call returns the same (and `error` keeps its text).
    virtual FrameStep next(CapturedFrame& frame, std::string& error) = 0;
};

// The byte order a file was written in.
struct FileByteOrder {
    bool bigEndian = false;

    std::uint16_t u16(const std::uint8_t* p) const {
        return bigEndian ? loadU16Be(p) : loadU16Le(p);
    }
    std::uint32_t u32(const std::uint8_t* p) const {
        return bigEndian ? loadU32Be(p) : loadU32Le(p);
    }
};

// The text for a read that failed other than by reaching the end.
inline std::string readErrorText(const ChunkedInput& input) {
    return "error reading dump file: " + input.readErrorText();
}

} // namespace av

#include "protocol/core/frame.h"

namespace av {

std::optional<FrameView> viewFrame(ByteView bytes) {
    if (bytes.size() < kFrameHeadSize)
        return std::nullopt;
    const std::uint64_t size = std::uint64_t{loadU32Le(bytes.data())} + kFrameLengthFieldSize;
    if (size != bytes.size())
        return std::nullopt;
    return FrameView{loadU32Le(bytes.data() + kFrameLengthFieldSize), bytes,
                     bytes.subspan(kFrameHeadSize)};
}

} // namespace av

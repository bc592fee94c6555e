#include "capture/pcap/capture_start.h"

namespace av {

namespace {

constexpr std::string_view kLiveCaptureMissing =
    "Live capture is not available in this Windows build yet: no traffic is watched.";

} // namespace

CaptureCode startCapture(CPacketcap& capture, int interfaceNumber, DatagramSink& owner,
                         const ErrorLog& log) {
    const CaptureCode code = capture.start(interfaceNumber, owner);
    // The code stays the one of a capture that cannot be opened; the line says why.
    if (code != CaptureCode::Capturing)
        log.write(kLiveCaptureMissing);
    return code;
}

} // namespace av

#include "capture/pcap/capture_start.h"

namespace av {

namespace {

constexpr std::string_view kLiveCaptureMissing =
    "Live capture is not available in this Windows build yet: no traffic is watched.";

} // namespace

CaptureCode startCapture(CPacketcap& capture, int interfaceNumber, DatagramSink& owner,
                         const ErrorLog& log) {
    const CaptureCode code = capture.start(interfaceNumber, owner);
    // A capture that cannot be opened is, in this build, one that is not there: the line says
    // so instead of blaming a socket.
    if (code == CaptureCode::FailSocket)
        log.write(kLiveCaptureMissing);
    else if (code != CaptureCode::Capturing)
        log.write(captureErrorText(code));
    return code;
}

} // namespace av

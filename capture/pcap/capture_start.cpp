#include "capture/pcap/capture_start.h"

namespace av {

CaptureCode startCapture(CPacketcap& capture, int interfaceNumber, DatagramSink& owner,
                         const ErrorLog& log) {
    const CaptureCode code = capture.start(interfaceNumber, owner);
    if (code != CaptureCode::Capturing)
        log.write(captureErrorText(code));
    return code;
}

} // namespace av

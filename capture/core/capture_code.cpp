/*
 * Turns the result of starting a capture into its fixed error-log line.
 */
#include "capture/core/capture_code.h"

namespace av {

std::string_view captureErrorText(CaptureCode code) {
    switch (code) {
    case CaptureCode::Capturing:
        return {};
    case CaptureCode::FailSocket:
        return "Error at start capture. Fail socket.";
    case CaptureCode::FailSwitchOn:
        return "Error at start capture. Fail wsaioctl.";
    case CaptureCode::FailBind:
        return "Error at start capture. Fail bind.";
    case CaptureCode::OutOfTable:
        return "Error at start capture. Set out of IPtable range.";
    case CaptureCode::Loopback:
        return "Error at start capture. Set loopback address.";
    }
    // Reached by a value that no enumerator has, such as 4 cast to the type; it gets the same
    // empty text as Capturing.
    return {};
}

} // namespace av

#pragma once
// Result of starting a capture, and the error-log line that goes with each failure.

#include <string_view>

namespace av {

enum class CaptureCode : int {
    Capturing = 0,
    // The capture cannot be opened: no right to capture, or the device is gone.
    FailSocket = 1,
    // The capture was opened but cannot be switched on (activation, kernel filter).
    FailSwitchOn = 2,
    // The chosen address is no longer on the interface it was read from.
    FailBind = 3,
    // The interface number is at or past the end of the address table, or the table cannot be
    // read.
    OutOfTable = 5,
    // The chosen address is 127.0.0.1.
    Loopback = 6,
};

// The error-log text of a failure; empty for Capturing.
std::string_view captureErrorText(CaptureCode code);

} // namespace av

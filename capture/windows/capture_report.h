#pragma once
// Private to capture/windows: what a capture start leaves for the error log, which capture is
// in use or what is missing, as a dynamic property of the CPacketcap (its class is the same on
// both platforms; only Windows has two ways to capture).

namespace av {

inline constexpr char kCaptureReportProperty[] = "avCaptureReport";

} // namespace av

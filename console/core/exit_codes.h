#pragma once
// The exit status of both programs.

namespace av {

inline constexpr int kExitOk = 0;
// A bad command line.
inline constexpr int kExitUsage = 2;
// A capture file that cannot be read, or that breaks off part way.
inline constexpr int kExitUnreadableCapture = 2;

} // namespace av

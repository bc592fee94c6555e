#pragma once
// What the status server lets one client make it hold, and for how long. Every route is a GET
// of a short path with a few headers, and its readers (Prometheus, uptime checks, the live page)
// keep one connection each, so the bounds are far above what they need and far below what would
// cost the host: at the connection cap, with every connection at its largest head, the server
// holds a few MiB.

#include <cstddef>
#include <cstdint>

namespace av {

// The request line and headers together; a longer head is answered 431 and closed.
inline constexpr std::size_t kStatusHeadLimit = 16 * 1024;
// A request's head must be complete this long after its first byte (slow headers).
inline constexpr int kStatusRequestTimeoutMs = 5000;
// A connection with no request under way (new, or kept alive after an answer) is closed after
// this long without a byte; an answer the client does not read is given as long.
inline constexpr int kStatusIdleTimeoutMs = 10000;
// Connections open at once, and from one client address; more are closed as they come. At the
// cap an idle connection makes room for a new one before anyone is refused.
inline constexpr std::size_t kStatusConnectionLimit = 128;
inline constexpr std::size_t kStatusConnectionsPerAddress = 16;
// Connections the kernel holds for the server to take (and refuse beyond the limits).
inline constexpr int kStatusListenBacklog = 1024;
// One line in the error log for the refusals of a minute.
inline constexpr std::int64_t kStatusRefusalLogSeconds = 60;

// The most live pages served at once; more are closed as they come.
inline constexpr std::size_t kLivePageLimit = 32;
// A live page that has not sent the token by then is closed.
inline constexpr int kLiveLoginTimeoutMs = 5000;
// A message (or frame) from a live page: it only ever sends the token (at most 256 bytes).
inline constexpr std::uint64_t kLiveMessageLimit = 4096;

} // namespace av

#pragma once
// What the status server reads of the running monitor at each snapshot: the connection table,
// the log list's events, and the figures of the capture and of the live parts, as const views.
// The application provides it, so the status code depends on these views and not on the
// application.

#include "server_monitor/status/core/status_snapshot.h"
#include "server_monitor/traffic/core/connection_table.h"
#include "server_monitor/traffic/core/monitor_log.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace av {

// The capture since the start.
struct StatusCaptureFigures {
    bool capturing = false;
    std::uint64_t datagrams = 0;
    std::uint64_t bytesUp = 0;   // sent by the game server
    std::uint64_t bytesDown = 0; // received by it
    std::uint64_t kernelDrops = 0;
    std::uint64_t badChecksums = 0;
};

// The game server's supervision: whether it looks after a server, whether that runs, the
// restarts by reason (kRestartCheck ...) and whether the crash-loop breaker holds them.
struct StatusSupervisionFigures {
    bool supervising = false;
    bool serverUp = false;
    std::array<std::uint64_t, kRestartReasons> restarts{};
    bool restartsHeld = false;
};

// The damage messages the G limiter sent: damage and removals.
struct StatusLimiterFigures {
    std::uint64_t damage = 0;
    std::uint64_t destroyed = 0;
};

class StatusSource {
public:
    virtual ~StatusSource() = default;

    virtual const ConnectionTable& connectionTable() const = 0;
    virtual const MonitorLog& loggedEvents() const = 0;
    virtual StatusCaptureFigures captureFigures() const = 0;
    // Nothing while the run has no such part (before start-up, a replay, after shut-down).
    virtual std::optional<StatusSupervisionFigures> supervisionFigures() const = 0;
    virtual std::optional<StatusLimiterFigures> limiterFigures() const = 0;
    virtual std::optional<std::size_t> denyEntryCount() const = 0;
    // The name the alerts give the site: the working folder's name.
    virtual std::string siteName() const = 0;
};

} // namespace av

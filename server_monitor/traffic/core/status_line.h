#pragma once
// The status line of the server monitor, built once a second: the players flying and online,
// and the server's upload and download rates since the previous tick, from the two wrapping
// byte counters and the wrapping millisecond clock.

#include "server_monitor/traffic/core/connection_table.h"
#include "server_monitor/traffic/core/traffic_counters.h"

#include <cstdint>
#include <string>

namespace av {

// "FLYING %d ONLINE %d   UP %3.1fkB/s DOWN %3.1fkB/s", always with '.' as the decimal point.
// Bytes per millisecond are kB/s with k = 1000.
std::string formatStatusLine(int flying, int online, double upBytesPerMs, double downBytesPerMs);

class StatusLine {
public:
    // The differences are taken modulo 2^32, since counters and clock wrap. The previous values
    // start at zero, so the first tick spreads the counters over the clock's whole reading. Two
    // ticks in the same millisecond show both rates as 0.0.
    const std::string& tick(ConnectionCounts counts, const TrafficCounters& counters,
                            std::uint32_t nowMs);

    // Makes the next tick measure from this moment (a replay starts its rates at the first
    // captured datagram instead of at the clock's zero).
    void setBaseline(const TrafficCounters& counters, std::uint32_t nowMs);

    // The last text built; empty before the first tick.
    const std::string& text() const { return text_; }

private:
    std::uint32_t previousMs_ = 0;
    std::uint32_t previousSent_ = 0;
    std::uint32_t previousReceived_ = 0;
    std::string text_;
};

} // namespace av

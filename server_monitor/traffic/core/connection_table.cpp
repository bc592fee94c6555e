#include "server_monitor/traffic/core/connection_table.h"

namespace av {

ConnectionEntry* ConnectionTable::find(std::uint32_t rawAddress, std::uint16_t port) {
    for (ConnectionEntry& e : entries_) {
        if (e.online && e.address() == rawAddress && e.port() == port)
            return &e;
    }
    return nullptr;
}

ConnectionEntry* ConnectionTable::take(std::uint32_t rawAddress, std::uint16_t port,
                                       std::int64_t now) {
    for (ConnectionEntry& e : entries_) {
        if (!e.online) {
            e.take(rawAddress, port, now);
            return &e;
        }
    }
    return nullptr;
}

void ConnectionTable::clearAll() {
    for (ConnectionEntry& e : entries_)
        e.clear();
}

ConnectionCounts ConnectionTable::counts() const {
    ConnectionCounts c;
    for (const ConnectionEntry& e : entries_) {
        c.online += e.online ? 1 : 0;
        c.flying += e.flying ? 1 : 0;
    }
    return c;
}

int ConnectionTable::sweepIdle(std::int64_t now) {
    if (now % kIdleSweepPeriod != 0)
        return 0;
    int freed = 0;
    for (ConnectionEntry& e : entries_) {
        if (e.online && now - e.lastSeen > kIdleLimitSeconds) {
            e.clear();
            ++freed;
        }
    }
    return freed;
}

} // namespace av

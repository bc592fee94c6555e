#pragma once
// The server monitor's table of client connections: a fixed array of 24 entries keyed by the
// client's address and port, scanned in index order. The index order is also the order in
// which free entries are taken and in which the connection list shows them.

#include "server_monitor/traffic/core/connection_entry.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace av {

inline constexpr std::size_t kConnectionCount = 24;

// An entry not seen for longer than this is freed by the idle sweep, which runs only in
// seconds that are a multiple of kIdleSweepPeriod.
inline constexpr std::int64_t kIdleLimitSeconds = 60;
inline constexpr std::int64_t kIdleSweepPeriod = 15;

struct ConnectionCounts {
    int online = 0;
    int flying = 0;
};

class ConnectionTable {
public:
    ConnectionTable() = default;

    ConnectionTable(const ConnectionTable&) = delete;
    ConnectionTable& operator=(const ConnectionTable&) = delete;

    // The online entry of this client, or nullptr.
    ConnectionEntry* find(std::uint32_t rawAddress, std::uint16_t port);

    // Takes the first free entry for the client (see ConnectionEntry::take); nullptr when all
    // 24 are online. Does not look for an existing entry first.
    ConnectionEntry* take(std::uint32_t rawAddress, std::uint16_t port, std::int64_t now);

    void clear(ConnectionEntry& entry) { entry.clear(); }
    void clearAll();

    ConnectionCounts counts() const;

    // When `now` is a multiple of 15 s, frees every online entry last seen more than 60 s
    // before it, without any event. Returns how many were freed.
    int sweepIdle(std::int64_t now);

    std::span<ConnectionEntry, kConnectionCount> entries() { return entries_; }
    std::span<const ConnectionEntry, kConnectionCount> entries() const { return entries_; }
    ConnectionEntry& operator[](std::size_t index) { return entries_[index]; }
    const ConnectionEntry& operator[](std::size_t index) const { return entries_[index]; }

    // The entry's index, 0-23.
    std::size_t indexOf(const ConnectionEntry& entry) const {
        return static_cast<std::size_t>(&entry - entries_.data());
    }

private:
    std::array<ConnectionEntry, kConnectionCount> entries_;
};

} // namespace av

#pragma once
// What the monitor writes to the history as user events come: a LOGIN opens a session for its
// connection entry, a JOIN adds the flight (and opens a session for a client whose login was
// not seen), a LOGOUT closes it, a chat line is kept with its sender. An entry freed without a
// LOGOUT (idle, the server gone, "削除", a second login) closes its session as gone, at the
// time the entry was last seen; the one-second tick notices. Only events write: nothing here
// runs per datagram.
//
// The first failed write goes to the error log as one line, and the history is off from then
// on (the file is left as it is).

#include "common/error_log.h"
#include "server_monitor/history/adapter/history_store.h"
#include "server_monitor/traffic/core/connection_table.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string_view>

namespace av {

// How long the writes took: the figure that says whether the interface thread waits.
struct HistoryWriteTimes {
    std::uint64_t writes = 0;
    std::uint64_t totalMicros = 0;
    std::uint64_t longestMicros = 0;
};

class HistoryRecorder {
public:
    // `store` may be null (no history): every call then does nothing.
    HistoryRecorder(std::unique_ptr<HistoryStore> store, const ErrorLog& errorLog);

    bool available() const { return store_ != nullptr; }
    HistoryStore* store() { return store_.get(); }

    void login(std::int64_t time, const ConnectionTable& table, const ConnectionEntry& entry);
    void join(std::int64_t time, const ConnectionTable& table, const ConnectionEntry& entry);
    void logout(std::int64_t time, const ConnectionTable& table, const ConnectionEntry& entry);
    // The sender's entry, or nullptr when the text came without one.
    void chat(std::int64_t time, const ConnectionTable& table, const ConnectionEntry* sender,
              std::string_view text);
    // Once a second: entries freed or taken by another client without a LOGOUT end their
    // sessions; the others remember when they were last seen.
    void tick(const ConnectionTable& table);
    // The monitor ends: the sessions still open close at `now`.
    void closeAll(std::int64_t now);

    const HistoryWriteTimes& writeTimes() const { return times_; }

private:
    struct Tracked {
        std::int64_t session = 0; // 0: none
        std::uint32_t address = 0;
        std::uint16_t port = 0;
        std::int64_t connectTime = 0;
        std::int64_t lastSeen = 0;
    };

    // Runs one write, timed; false (and the history off) when it failed.
    template <class Write> bool write(Write&& w);
    Tracked& tracked(const ConnectionTable& table, const ConnectionEntry& entry);
    bool holds(const Tracked& t, const ConnectionEntry& entry) const;
    void openFor(std::int64_t time, Tracked& t, const ConnectionEntry& entry);
    void end(Tracked& t, std::int64_t time, SessionEnd how, std::string_view host);

    std::unique_ptr<HistoryStore> store_;
    const ErrorLog& errorLog_;
    std::array<Tracked, kConnectionCount> tracked_{};
    HistoryWriteTimes times_;
};

// The host name worth keeping: empty while it is still the address text.
std::string knownHostName(const ConnectionEntry& entry);
// A raw address (network order in memory) in the history's numeric order.
std::uint32_t historyAddress(const ConnectionEntry& entry);

} // namespace av

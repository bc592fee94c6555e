#pragma once
// The history's records as the store gives them back: one session per LOGIN (or per JOIN of a
// client whose login was not seen), the flights it joined, and the chat lines its client sent.
// Texts are game bytes as received; a front end converts them for display.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace av {

// How a session ended. Stored as its number: the numbers never change.
enum class SessionEnd : int {
    Open = 0,      // still online
    Logout = 1,    // the client's connection closed
    Gone = 2,      // its entry was freed without a LOGOUT (idle, server gone, deleted, relogin)
    Closed = 3,    // Avmoni ended while the client was online
    CutShort = 4,  // Avmoni was killed; closed at the next start at its last record
};

struct HistorySession {
    std::int64_t id = 0;
    std::string userName;     // game bytes
    std::uint32_t address = 0; // a.b.c.d as (a << 24) | (b << 16) | (c << 8) | d
    int port = 0;
    std::string hostName;     // empty when not known
    std::int64_t login = 0;   // seconds since the epoch
    std::optional<std::int64_t> logout;
    SessionEnd end = SessionEnd::Open;
    std::vector<std::string> aircraft; // joined, in order (game bytes)

    // Whole seconds online: to the logout, or to `now` while open.
    std::int64_t seconds(std::int64_t now) const;
};

// One user's sessions added up.
struct HistoryUserTotal {
    std::string userName;
    std::int64_t sessions = 0;
    std::int64_t seconds = 0;
};

// One ban given to the deny list, and its lifting. Who: "window" (the lists' and the history
// tab's commands, the deny-list page), "console", "expiry" (a timed ban that ran out).
struct BanRecord {
    std::int64_t id = 0;
    std::string address; // as "ipfilter.txt" keeps it
    std::string mask;
    std::string comment; // game bytes
    std::int64_t bannedAt = 0;
    std::optional<std::int64_t> expires; // nullopt: permanent
    std::string bannedBy;
    std::optional<std::int64_t> liftedAt;
    std::string liftedBy;

    bool inForce() const { return !liftedAt.has_value(); }
};

inline constexpr std::string_view kByWindow = "window";
inline constexpr std::string_view kByConsole = "console";
inline constexpr std::string_view kByExpiry = "expiry";

struct HistoryTotals {
    std::int64_t sessions = 0;
    std::int64_t seconds = 0;
};

} // namespace av

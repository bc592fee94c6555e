#pragma once
// StatusSnapshot: the monitor's state at one moment, copied out of its tables for the status
// server to render (metrics, the JSON status, the live page). Game texts stay bytes as the game
// sent them; the renderers convert them for display.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace av {

// One listed connection, as the connection list shows it.
struct StatusPlayer {
    std::string name;      // game bytes
    std::string address;   // dotted text
    std::string hostName;  // game bytes (a looked-up name, or the address text)
    std::string port;      // decimal
    std::string connected; // "%H:%M:%S" of the time online
    // IFF, aircraft and pack (game bytes) are shown only while flying, as the list does.
    std::string iff;
    std::string aircraft;
    std::string pack;
    std::int64_t connectTime = 0; // seconds since 1970
    bool flying = false;

    bool operator==(const StatusPlayer&) const = default;
};

enum class StatusEventKind { Login, Logout, Join, Chat };

// One line of the events and chat shown: a user event as the log list shows it, or a chat
// line. Texts are game bytes.
struct StatusEvent {
    std::int64_t time = 0; // seconds since 1970
    std::string clock;     // "%H:%M:%S", local time
    StatusEventKind kind = StatusEventKind::Login;
    std::string user;
    std::string address;
    std::string port;
    std::string iff;
    std::string aircraft;
    std::string pack;
    std::string startPosition;
    std::string text; // chat only

    bool operator==(const StatusEvent&) const = default;
};

// The order of the per-kind counters below.
enum PlayerEventIndex : std::size_t { kLoginEvents, kJoinEvents, kLogoutEvents, kPlayerEventKinds };
enum RestartReason : std::size_t {
    kRestartCheck,
    kRestartSchedule,
    kRestartManual,
    kRestartReasons
};

struct StatusFigures {
    // Lines written to the event log, by kind.
    std::array<std::uint64_t, kPlayerEventKinds> playerEvents{};
    std::uint64_t chatMessages = 0;
    std::uint64_t glimiterDamage = 0;
    std::uint64_t glimiterDestroyed = 0;
    std::uint64_t denyEntries = 0;
    // Whether this run looks after a game server (launched it or took control of it), and
    // whether one runs with its window known.
    bool serverSupervised = false;
    bool serverUp = false;
    std::array<std::uint64_t, kRestartReasons> restarts{};
    bool restartsHeld = false;
    bool capturing = false;
    std::uint64_t datagrams = 0;
    std::uint64_t bytesUp = 0;   // sent by the game server
    std::uint64_t bytesDown = 0; // received by it
    std::uint64_t kernelDrops = 0;
    std::uint64_t badChecksums = 0;
    // The process: start time (seconds since 1970), resident memory, CPU time used.
    double processStartTime = 0;
    std::uint64_t residentBytes = 0;
    double cpuSeconds = 0;

    bool operator==(const StatusFigures&) const = default;
};

struct StatusSnapshot {
    std::string version;
    std::int64_t now = 0; // seconds since 1970
    int online = 0;
    int flying = 0;
    // The status line the window's caption shows ("FLYING %d ONLINE %d   UP ...").
    std::string statusLine;
    StatusFigures figures;
    std::vector<StatusPlayer> players;
    std::vector<StatusEvent> events; // user events, oldest first
    std::vector<StatusEvent> chat;   // chat lines, oldest first
};

// 200 while the capture runs and, when a server is looked after, it is up.
bool statusHealthy(const StatusFigures& figures);

} // namespace av

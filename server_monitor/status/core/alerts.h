#pragma once
// Alerts for a webhook: what happened to the game server or the capture, as a JSON body that
// a chat service's webhook takes (its "content" text) with the structured fields beside it;
// at most one of each kind a minute; and the back-off between attempts at a failed delivery.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace av {

enum class AlertKind : std::size_t {
    ServerDown,       // the supervised server's window went (a crash)
    ServerRestarted,  // a server started again after an earlier one
    RestartsHeld,     // the crash-loop breaker holds restarts
    RestartsReleased, // a launch released them
    CaptureTrouble,   // the capture lost datagrams or checksums failed (the health check)
    WatchedLogin,     // a user or address of the watch list logged in
};
inline constexpr std::size_t kAlertKinds = 6;

inline constexpr std::int64_t kAlertPeriodSeconds = 60;
// Deliveries waiting while one is under way or being retried; more push out the oldest.
inline constexpr std::size_t kPendingAlertLimit = 16;
// Attempts at one delivery before it is given up.
inline constexpr int kAlertAttempts = 6;

struct Alert {
    AlertKind kind = AlertKind::ServerDown;
    std::int64_t time = 0; // seconds since 1970
    std::string detail;    // UTF-8, may be empty
};

// "server_down", "server_restarted", "restarts_held", "restarts_released", "capture_trouble".
std::string_view alertKindName(AlertKind kind);

// {"content":"Avmoni MONITOR: TEXT","kind":..,"time":..,"monitor":..,"version":..,"detail":..}
// `monitor` tells several Avmonis apart (the name of the working folder).
std::string alertBody(const Alert& alert, std::string_view monitor, std::string_view version);

// At most one alert of each kind per kAlertPeriodSeconds; the others are dropped.
class AlertRateLimit {
public:
    bool allow(AlertKind kind, std::int64_t now);

private:
    std::array<std::optional<std::int64_t>, kAlertKinds> lastSent_{};
};

// The wait before the next attempt after `failures` failed ones (1 or more): 2 s, doubling,
// at most 5 minutes.
std::int64_t alertRetryDelayMs(int failures);

} // namespace av

/*
 * Turns an alert into the JSON text of a webhook and decides when one may be sent. Each kind has
 * two wordings, a phrase for people in "content" and a fixed word for programs in "kind". The rate
 * limit and the back-off read no clock: the first is given the time, the second only the number of
 * failures.
 */
#include "server_monitor/status/core/alerts.h"

#include "server_monitor/status/core/json_text.h"

#include <algorithm>

namespace av {

namespace {

constexpr std::int64_t kFirstRetryMs = 2000;
constexpr std::int64_t kLongestRetryMs = 300000;

std::string_view alertText(AlertKind kind) {
    switch (kind) {
    case AlertKind::ServerDown:
        return "game server down";
    case AlertKind::ServerRestarted:
        return "game server restarted";
    case AlertKind::RestartsHeld:
        return "restarts held by the crash-loop breaker";
    case AlertKind::RestartsReleased:
        return "held restarts released";
    case AlertKind::CaptureTrouble:
        return "capture trouble";
    case AlertKind::WatchedLogin:
        return "watched player logged in";
    }
    // Reached only by a value outside the enumeration; a new kind needs a case in both switches,
    // or it is sent with an empty text.
    return "";
}

} // namespace

std::string_view alertKindName(AlertKind kind) {
    switch (kind) {
    case AlertKind::ServerDown:
        return "server_down";
    case AlertKind::ServerRestarted:
        return "server_restarted";
    case AlertKind::RestartsHeld:
        return "restarts_held";
    case AlertKind::RestartsReleased:
        return "restarts_released";
    case AlertKind::CaptureTrouble:
        return "capture_trouble";
    case AlertKind::WatchedLogin:
        return "watched_login";
    }
    return "";
}

std::string alertBody(const Alert& alert, std::string_view monitor, std::string_view version) {
    std::string content = "Avmoni ";
    content += monitor;
    content += ": ";
    content += alertText(alert.kind);
    // With the detail "3 lost" the text ends in "capture trouble (3 lost)"; an empty detail leaves
    // no empty brackets.
    if (!alert.detail.empty()) {
        content += " (";
        content += alert.detail;
        content += ')';
    }
    std::string out = "{\"content\":";
    appendJsonString(out, content);
    out += ",\"kind\":";
    appendJsonString(out, alertKindName(alert.kind));
    out += ",\"time\":";
    appendJsonNumber(out, alert.time);
    out += ",\"monitor\":";
    appendJsonString(out, monitor);
    out += ",\"version\":";
    appendJsonString(out, version);
    out += ",\"detail\":";
    appendJsonString(out, alert.detail);
    out += '}';
    return out;
}

bool AlertRateLimit::allow(AlertKind kind, std::int64_t now) {
    // The kind's number is the index, so kAlertKinds must grow with the enumeration.
    std::optional<std::int64_t>& last = lastSent_[static_cast<std::size_t>(kind)];
    // After an alert at 100, one at 159 is refused and one at 160 passes. One at 90 passes too: a
    // clock set back must not silence the kind until it catches up. A refusal leaves `last` alone,
    // so a steady stream still gets one through per period.
    if (last && now - *last < kAlertPeriodSeconds && now >= *last)
        return false;
    last = now;
    return true;
}

std::int64_t alertRetryDelayMs(int failures) {
    std::int64_t delay = kFirstRetryMs;
    // Eight failures give 256000 ms; nine give 512000, cut to 300000 below. Stopping at the limit
    // also keeps a large count from overflowing.
    for (int i = 1; i < failures && delay < kLongestRetryMs; ++i)
        delay *= 2;
    return std::min(delay, kLongestRetryMs);
}

} // namespace av

#pragma once
// The log page's logic: the LOGIN, LOGOUT and JOIN events as rows of the log list and as lines
// of the daily event log, under the page's display and log switches. The list widget shows the
// rows; this keeps them (at most ListLine of them) and writes the log lines.

#include "server_monitor/traffic/core/connection_entry.h"
#include "server_monitor/traffic/core/event_log.h"
#include "server_monitor/traffic/core/log_page_settings.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace av {

enum class UserEvent { Login, Logout, Join };

// "LOGIN", "LOGOUT", "JOIN".
std::string_view userEventName(UserEvent event);

// Columns of the log list, in order.
inline constexpr std::size_t kEventColumnCount = 8;
inline constexpr std::array<std::string_view, kEventColumnCount> kEventColumnHeadings{
    "時刻", "ユーザー名", "IPアドレス", "ポート",
    "IFF",  "機体",       "収録パック", "スタートポジション"};

// One row of the log list. The texts are game bytes as received (the user name, aircraft,
// pack and start position may be Shift-JIS); a front end converts them for display.
struct EventRow {
    UserEvent event = UserEvent::Login;
    std::array<std::string, kEventColumnCount> columns;
    // A LOGIN of the watch list, which the log list marks.
    bool marked = false;

    bool operator==(const EventRow&) const = default;
};

// The row of an event: the packet time as local "%H:%M:%S", the user name, address text and
// port; a JOIN adds IFF, aircraft, pack and start position, LOGIN and LOGOUT put their word in
// the aircraft column.
EventRow makeEventRow(UserEvent event, std::int64_t packetTime, const ConnectionEntry& entry);

// The event-log text of an event: address, user and word, tab-separated; a JOIN adds IFF,
// aircraft, start position and pack (the start position before the pack, unlike the list).
std::string eventLogText(UserEvent event, const ConnectionEntry& entry);

// A JOIN is written to the event log only when neither its aircraft nor its start position
// holds a byte of 0x80 or above.
bool joinIsLoggable(const ConnectionEntry& entry);

class MonitorLog {
public:
    MonitorLog(const avmoni::LogPageSettings& settings, EventLog& eventLog);

    void setSettings(const avmoni::LogPageSettings& settings) { settings_ = settings; }
    const avmoni::LogPageSettings& settings() const { return settings_; }

    // Shows and logs one event as the switches say. Returns the new row, or nullptr when the
    // event is not shown (then it is not logged either). The pointer is valid until the next
    // call.
    // `marked`: a LOGIN of the watch list.
    const EventRow* record(UserEvent event, std::int64_t packetTime, const ConnectionEntry& entry,
                           bool marked = false);

    // The rows shown, oldest first; each new row beyond ListLine pushes the oldest out.
    const std::deque<EventRow>& rows() const { return rows_; }
    // How many lines of this kind were handed to the event log since the start.
    std::uint64_t loggedLines(UserEvent event) const {
        return loggedLines_[static_cast<std::size_t>(event)];
    }

private:
    avmoni::LogPageSettings settings_;
    EventLog& eventLog_;
    std::deque<EventRow> rows_;
    EventRow lastRow_;
    std::array<std::uint64_t, 3> loggedLines_{};
};

} // namespace av

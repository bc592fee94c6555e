#include "server_monitor/traffic/core/monitor_log.h"

#include "common/time_format.h"

#include <algorithm>
#include <string>

namespace av {

namespace {

// The bytes of a 32-byte text field, up to its NUL.
bool allBelow0x80(std::string_view text) {
    return std::none_of(text.begin(), text.end(),
                        [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

} // namespace

std::string_view userEventName(UserEvent event) {
    switch (event) {
    case UserEvent::Login:
        return "LOGIN";
    case UserEvent::Logout:
        return "LOGOUT";
    case UserEvent::Join:
        return "JOIN";
    }
    return {};
}

EventRow makeEventRow(UserEvent event, std::int64_t packetTime, const ConnectionEntry& entry) {
    EventRow row;
    row.event = event;
    auto& c = row.columns;
    c[0] = formatLocalTime(kTimeOfDayPattern, packetTime);
    c[1] = entry.userName.view();
    c[2] = entry.addressText().view();
    c[3] = std::to_string(entry.port());
    if (event == UserEvent::Join) {
        c[4] = std::to_string(entry.iff);
        c[5] = entry.aircraft.view();
        c[6] = entry.pack.view();
        c[7] = entry.startPosition.view();
    } else {
        c[5] = userEventName(event);
    }
    return row;
}

std::string eventLogText(UserEvent event, const ConnectionEntry& entry) {
    std::string text(entry.addressText().view());
    text += '\t';
    text += entry.userName.view();
    text += '\t';
    text += userEventName(event);
    if (event == UserEvent::Join) {
        text += '\t';
        text += std::to_string(entry.iff);
        text += '\t';
        text += entry.aircraft.view();
        text += '\t';
        text += entry.startPosition.view();
        text += '\t';
        text += entry.pack.view();
    }
    return text;
}

bool joinIsLoggable(const ConnectionEntry& entry) {
    return allBelow0x80(entry.aircraft.view()) && allBelow0x80(entry.startPosition.view());
}

MonitorLog::MonitorLog(const avmoni::LogPageSettings& settings, EventLog& eventLog)
    : settings_(settings), eventLog_(eventLog) {}

const EventRow* MonitorLog::record(UserEvent event, std::int64_t packetTime,
                                   const ConnectionEntry& entry, bool marked) {
    const bool shown = event == UserEvent::Join ? settings_.displayJoin : settings_.displayLogin;
    if (!shown)
        return nullptr;

    lastRow_ = makeEventRow(event, packetTime, entry);
    lastRow_.marked = marked;
    rows_.push_back(lastRow_);
    // One row out per row in, as the list does it: a ListLine lowered at run time shrinks the
    // list gradually, and with ListLine 0 the new row goes at once.
    if (rows_.size() > static_cast<std::size_t>(std::max(settings_.listLine, 0)))
        rows_.pop_front();

    if (settings_.createLogfile && (event != UserEvent::Join || joinIsLoggable(entry))) {
        eventLog_.write(eventLogText(event, entry));
        ++loggedLines_[static_cast<std::size_t>(event)];
    }
    return &lastRow_;
}

} // namespace av

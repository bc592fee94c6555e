#include "server_monitor/traffic/adapter/traffic_watch.h"

#include "chat/core/log_folder.h"

#include <string>

namespace av {

namespace {

constexpr std::string_view kCannotWriteEventLog = "Cannot write the event log ";

} // namespace

TrafficWatch::TrafficWatch(const Clock& clock, const std::filesystem::path& workingFolder,
                           const ErrorLog& errorLog, ReverseLookup lookup, QObject* parent)
    : QObject(parent), clock_(clock), eventLog_(LogFolderPath(workingFolder), clock),
      monitorLog_(avmoni::defaultLogPageSettings(), eventLog_),
      handler_(table_, counters_, packList_, clock, *this), lookups_(std::move(lookup)) {
    eventLog_.setFailureReport([&errorLog](const std::filesystem::path& file) {
        errorLog.write(std::string(kCannotWriteEventLog) + file.string());
    });
}

void TrafficWatch::setSettings(const TrafficSettings& settings, bool live) {
    live_ = live;
    resolveName_ = settings.resolveName;
    handler_.setSettings(settings);
    handler_.setResolver(live ? &lookups_ : nullptr);
}

const std::string& TrafficWatch::tickStatus() {
    return statusLine_.tick(table_.counts(), counters_, clock_.milliseconds());
}

void TrafficWatch::lookUpOnlineHostNames() {
    if (!live_ || !resolveName_)
        return;
    for (ConnectionEntry& entry : table_.entries()) {
        if (entry.online)
            lookups_.startLookup(entry);
    }
}

void TrafficWatch::userEventRaised(UserEvent event, std::int64_t packetTime,
                                   const ConnectionEntry& entry) {
    if (observer_) {
        switch (event) {
        case UserEvent::Login:
            observer_->onLogin(packetTime, entry);
            break;
        case UserEvent::Logout:
            observer_->onLogout(packetTime, entry);
            break;
        case UserEvent::Join:
            observer_->onJoin(packetTime, entry);
            break;
        }
    }
    const bool marked = event == UserEvent::Login && loginMark_ && loginMark_(packetTime, entry);
    if (const EventRow* row = monitorLog_.record(event, packetTime, entry, marked))
        emit userEvent(*row);
}

} // namespace av

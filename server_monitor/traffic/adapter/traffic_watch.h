#pragma once
// The captured traffic as the server monitor runs it: the connection table and its counters,
// the pack list the handler names aircraft from, the event log with the log page's rows, the
// one-second status text and, in a live run, the host-name lookups of new clients. It reports
// user events and captured chat as signals; what happens to the chat (shown, logged) is the
// application's to decide, since it depends on the G limiter.

#include "common/byte_order.h"
#include "common/clock.h"
#include "common/error_log.h"
#include "packlist/core/packlist.h"
#include "server_monitor/traffic/adapter/host_name_lookups.h"
#include "server_monitor/traffic/core/connection_table.h"
#include "server_monitor/traffic/core/datagram_handler.h"
#include "server_monitor/traffic/core/event_log.h"
#include "server_monitor/traffic/core/monitor_log.h"
#include "server_monitor/traffic/core/status_line.h"
#include "server_monitor/traffic/core/traffic_counters.h"
#include "server_monitor/traffic/core/traffic_listener.h"

#include <QByteArray>
#include <QObject>

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

// Not registered at start-up: Qt 6 registers a signal's argument types when a queued
// connection first needs them, and a registration leaves the processor's upper AVX state
// dirty (see vector_state.h).
Q_DECLARE_METATYPE(av::EventRow)

namespace av {

class TrafficWatch : public QObject, private TrafficListener {
    Q_OBJECT

public:
    // The event log writes below `workingFolder`/Log; a file it cannot write goes to
    // `errorLog`. Everything given must outlive the object.
    TrafficWatch(const Clock& clock, const std::filesystem::path& workingFolder,
                 const ErrorLog& errorLog, ReverseLookup lookup, QObject* parent = nullptr);

    // What the handler classifies by: the host's addresses and the settings' port, checksum
    // and ResolveName. Host names are looked up only in a live run: a replay's addresses
    // belong to another time and often another network.
    void setSettings(const TrafficSettings& settings, bool live);
    void setLogPage(const avmoni::LogPageSettings& settings) { monitorLog_.setSettings(settings); }
    // The pack list from its file; an empty path empties it.
    void loadPackList(const std::filesystem::path& file) { packList_.Load(file); }

    // One captured IPv4 datagram, handled at the clock's time.
    void handleDatagram(ByteView datagram) {
        ++datagrams_;
        handler_.onCapturedDatagram(datagram);
    }
    // The status text at the clock's time, with the rates since the last one.
    const std::string& tickStatus();
    // Makes the next status measure its rates from now.
    void setStatusBaseline() { statusLine_.setBaseline(counters_, clock_.milliseconds()); }
    // A host-name lookup for every online client (live runs with ResolveName on only).
    void lookUpOnlineHostNames();
    // The connection list's "削除": the entry leaves the table.
    void clearConnection(std::size_t index) { table_.clear(table_[index]); }
    // A second listener of the user events and chat, called with the entry before the event is
    // shown (the history); nullptr for none. It must outlive its use.
    void setObserver(TrafficListener* observer) { observer_ = observer; }
    // Whether a LOGIN's row is marked (the watch list); called once per LOGIN, after the
    // observer. Empty: no row is marked.
    void setLoginMark(std::function<bool(std::int64_t time, const ConnectionEntry&)> mark) {
        loginMark_ = std::move(mark);
    }
    // Waits until every host-name lookup started so far has ended.
    void waitForLookups() { lookups_.waitAll(); }

    std::uint64_t badChecksums() const { return handler_.badChecksums(); }
    // Every datagram handed in since the start.
    std::uint64_t datagrams() const { return datagrams_; }
    const ConnectionTable& table() const { return table_; }
    const TrafficCounters& counters() const { return counters_; }
    const MonitorLog& monitorLog() const { return monitorLog_; }
    const CPacklist& packList() const { return packList_; }
    // The game server's supervision writes its lines to the same event log and empties the
    // table when the server goes; it is wired to these at start-up.
    EventLog& eventLogForSupervision() { return eventLog_; }
    ConnectionTable& tableForSupervision() { return table_; }

signals:
    // A LOGIN, LOGOUT or JOIN row that the log list shows (texts are game bytes).
    void userEvent(const av::EventRow& row);
    // A chat text captured from a client (game bytes).
    void capturedChat(std::string_view text);

private:
    void onLogin(std::int64_t time, const ConnectionEntry& e) override {
        userEventRaised(UserEvent::Login, time, e);
    }
    void onLogout(std::int64_t time, const ConnectionEntry& e) override {
        userEventRaised(UserEvent::Logout, time, e);
    }
    void onJoin(std::int64_t time, const ConnectionEntry& e) override {
        userEventRaised(UserEvent::Join, time, e);
    }
    void onChat(std::string_view text) override { emit capturedChat(text); }
    void onChatFrom(std::int64_t time, const ConnectionEntry& e, std::string_view text) override {
        if (observer_)
            observer_->onChatFrom(time, e, text);
        emit capturedChat(text);
    }
    void userEventRaised(UserEvent event, std::int64_t packetTime, const ConnectionEntry& entry);

    const Clock& clock_;
    bool live_ = false;
    bool resolveName_ = false;
    ConnectionTable table_;
    TrafficCounters counters_;
    CPacklist packList_;
    EventLog eventLog_;
    MonitorLog monitorLog_;
    DatagramHandler handler_;
    StatusLine statusLine_;
    std::uint64_t datagrams_ = 0;
    TrafficListener* observer_ = nullptr;
    std::function<bool(std::int64_t, const ConnectionEntry&)> loginMark_;
    // Declared last, so it goes first: its end waits for the lookups, which write into the
    // table above.
    HostNameLookups lookups_;
};

} // namespace av

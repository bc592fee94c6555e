#include "server_monitor/history/adapter/history_recorder.h"

#include "capture/core/raw_address.h"

#include <algorithm>
#include <string>

namespace av {

namespace {

constexpr std::string_view kHistoryWriteFailed = "History write failed, no history from now: ";

} // namespace

std::string knownHostName(const ConnectionEntry& entry) {
    const HostName host = entry.hostName();
    if (host.view() == entry.addressText().view())
        return {};
    return std::string(host.view());
}

std::uint32_t historyAddress(const ConnectionEntry& entry) {
    const auto o = addressOctets(entry.address());
    return (std::uint32_t{o[0]} << 24) | (std::uint32_t{o[1]} << 16) |
           (std::uint32_t{o[2]} << 8) | std::uint32_t{o[3]};
}

HistoryRecorder::HistoryRecorder(std::unique_ptr<HistoryStore> store, const ErrorLog& errorLog)
    : store_(std::move(store)), errorLog_(errorLog) {}

template <class Write> bool HistoryRecorder::write(Write&& w) {
    if (!store_)
        return false;
    const auto start = std::chrono::steady_clock::now();
    const bool ok = w(*store_);
    const auto micros = static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                              start)
            .count());
    ++times_.writes;
    times_.totalMicros += micros;
    times_.longestMicros = std::max(times_.longestMicros, micros);
    if (!ok) {
        errorLog_.write(std::string(kHistoryWriteFailed) + store_->lastError());
        store_.reset();
        tracked_ = {};
    }
    return ok;
}

HistoryRecorder::Tracked& HistoryRecorder::tracked(const ConnectionTable& table,
                                                   const ConnectionEntry& entry) {
    return tracked_[std::min(table.indexOf(entry), kConnectionCount - 1)];
}

bool HistoryRecorder::holds(const Tracked& t, const ConnectionEntry& entry) const {
    return t.session != 0 && t.address == entry.address() && t.port == entry.port() &&
           t.connectTime == entry.connectTime;
}

void HistoryRecorder::openFor(std::int64_t time, Tracked& t, const ConnectionEntry& entry) {
    std::int64_t id = 0;
    const std::string host = knownHostName(entry);
    if (!write([&](HistoryStore& s) {
            return s.openSession(entry.userName.view(), historyAddress(entry), entry.port(), host,
                                 time, id);
        }))
        return;
    t = {id, entry.address(), entry.port(), entry.connectTime, time};
}

void HistoryRecorder::end(Tracked& t, std::int64_t time, SessionEnd how, std::string_view host) {
    const std::int64_t session = t.session;
    t = {};
    write([&](HistoryStore& s) { return s.closeSession(session, time, how, host); });
}

void HistoryRecorder::login(std::int64_t time, const ConnectionTable& table,
                            const ConnectionEntry& entry) {
    if (!store_)
        return;
    Tracked& t = tracked(table, entry);
    // A login over an open session (the client logged in again, or the entry was taken by
    // another client in between) ends the old one where it was last seen.
    if (t.session != 0)
        end(t, holds(t, entry) ? time : t.lastSeen, SessionEnd::Gone, {});
    openFor(time, t, entry);
}

void HistoryRecorder::join(std::int64_t time, const ConnectionTable& table,
                           const ConnectionEntry& entry) {
    if (!store_)
        return;
    Tracked& t = tracked(table, entry);
    if (t.session != 0 && !holds(t, entry))
        end(t, t.lastSeen, SessionEnd::Gone, {});
    if (t.session == 0)
        openFor(time, t, entry);
    if (t.session == 0)
        return;
    t.lastSeen = std::max(t.lastSeen, time);
    write([&](HistoryStore& s) {
        return s.addFlight(t.session, time, entry.aircraft.view(), entry.pack.view(),
                           entry.startPosition.view(), entry.iff);
    });
}

void HistoryRecorder::logout(std::int64_t time, const ConnectionTable& table,
                             const ConnectionEntry& entry) {
    if (!store_)
        return;
    Tracked& t = tracked(table, entry);
    if (t.session == 0)
        return;
    if (!holds(t, entry)) {
        end(t, t.lastSeen, SessionEnd::Gone, {});
        return;
    }
    end(t, time, SessionEnd::Logout, knownHostName(entry));
}

void HistoryRecorder::chat(std::int64_t time, const ConnectionTable& table,
                           const ConnectionEntry* sender, std::string_view text) {
    if (!store_)
        return;
    std::int64_t session = 0;
    std::string_view user;
    std::uint32_t address = 0;
    if (sender) {
        Tracked& t = tracked(table, *sender);
        if (holds(t, *sender)) {
            session = t.session;
            t.lastSeen = std::max(t.lastSeen, time);
        }
        user = sender->userName.view();
        address = historyAddress(*sender);
    }
    write([&](HistoryStore& s) { return s.addChat(session, time, user, address, text); });
}

void HistoryRecorder::tick(const ConnectionTable& table) {
    if (!store_)
        return;
    for (std::size_t i = 0; i < kConnectionCount && store_; ++i) {
        Tracked& t = tracked_[i];
        if (t.session == 0)
            continue;
        const ConnectionEntry& entry = table[i];
        if (entry.online && holds(t, entry))
            t.lastSeen = std::max(t.lastSeen, entry.lastSeen);
        else
            end(t, t.lastSeen, SessionEnd::Gone, {});
    }
}

void HistoryRecorder::closeAll(std::int64_t now) {
    for (Tracked& t : tracked_) {
        if (t.session != 0 && store_)
            end(t, std::max(now, t.lastSeen), SessionEnd::Closed, {});
    }
}

} // namespace av

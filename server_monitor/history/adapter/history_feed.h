#pragma once
// The traffic's user events and chat handed to the history recorder, with the table that
// tells which entry is which.

#include "server_monitor/history/adapter/history_recorder.h"
#include "server_monitor/traffic/core/traffic_listener.h"

namespace av {

class HistoryFeed final : public TrafficListener {
public:
    HistoryFeed(HistoryRecorder& recorder, const ConnectionTable& table)
        : recorder_(recorder), table_(table) {}

    void onLogin(std::int64_t time, const ConnectionEntry& e) override {
        recorder_.login(time, table_, e);
    }
    void onLogout(std::int64_t time, const ConnectionEntry& e) override {
        recorder_.logout(time, table_, e);
    }
    void onJoin(std::int64_t time, const ConnectionEntry& e) override {
        recorder_.join(time, table_, e);
    }
    void onChat(std::string_view) override {}
    void onChatFrom(std::int64_t time, const ConnectionEntry& e, std::string_view text) override {
        recorder_.chat(time, table_, &e, text);
    }

private:
    HistoryRecorder& recorder_;
    const ConnectionTable& table_;
};

} // namespace av

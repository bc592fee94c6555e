#include "server_monitor/status/core/status_rows.h"

#include "common/time_format.h"
#include "server_monitor/traffic/core/connection_row.h"

#include <utility>

namespace av {

namespace {

StatusEventKind kindOf(UserEvent event) {
    switch (event) {
    case UserEvent::Login:
        return StatusEventKind::Login;
    case UserEvent::Logout:
        return StatusEventKind::Logout;
    case UserEvent::Join:
        return StatusEventKind::Join;
    }
    return StatusEventKind::Login;
}

} // namespace

void fillStatusPlayers(const ConnectionTable& table, std::int64_t now,
                       std::vector<StatusPlayer>& players) {
    players.clear();
    for (const ConnectionEntry& entry : table.entries()) {
        if (!isListedConnection(entry))
            continue;
        auto texts = connectionRowTexts(entry, now);
        StatusPlayer& p = players.emplace_back();
        p.name = std::move(texts[kConnectUser]);
        p.address = std::move(texts[kConnectAddress]);
        p.hostName = std::move(texts[kConnectHost]);
        p.port = std::move(texts[kConnectPort]);
        p.connected = std::move(texts[kConnectTime]);
        p.iff = std::move(texts[kConnectIff]);
        p.aircraft = std::move(texts[kConnectAircraft]);
        p.pack = std::move(texts[kConnectPack]);
        p.connectTime = entry.connectTime;
        p.flying = entry.flying;
    }
}

StatusEvent statusEventFrom(const EventRow& row, std::int64_t time) {
    StatusEvent e;
    e.time = time;
    e.kind = kindOf(row.event);
    e.clock = row.columns[0];
    e.user = row.columns[1];
    e.address = row.columns[2];
    e.port = row.columns[3];
    e.iff = row.columns[4];
    if (row.event == UserEvent::Join) {
        e.aircraft = row.columns[5];
        e.pack = row.columns[6];
        e.startPosition = row.columns[7];
    }
    return e;
}

StatusEvent statusChatLine(std::string_view text, std::int64_t time) {
    StatusEvent e;
    e.time = time;
    e.kind = StatusEventKind::Chat;
    e.clock = formatLocalTime("%H:%M:%S", time);
    e.text = std::string(text);
    return e;
}

} // namespace av

#include "server_monitor/traffic/core/connection_row.h"

#include <cstdio>

namespace av {

bool isListedConnection(const ConnectionEntry& entry) {
    return entry.online && !entry.userName.empty();
}

std::string formatConnectDuration(std::int64_t seconds) {
    if (seconds < 0)
        seconds = 0;
    const auto hours = static_cast<int>((seconds / 3600) % 24);
    const auto minutes = static_cast<int>((seconds / 60) % 60);
    const auto secs = static_cast<int>(seconds % 60);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", hours, minutes, secs);
    return text;
}

std::array<std::string, kConnectColumnCount> connectionRowTexts(const ConnectionEntry& entry,
                                                                std::int64_t now) {
    std::array<std::string, kConnectColumnCount> texts;
    texts[kConnectTime] = formatConnectDuration(now - entry.connectTime);
    texts[kConnectUser] = entry.userName.view();
    texts[kConnectAddress] = entry.addressText().view();
    texts[kConnectHost] = entry.hostName().view();
    texts[kConnectPort] = std::to_string(entry.port());
    texts[kConnectState] = entry.flying ? kStateFlying : kStateOnline;
    if (entry.flying) {
        texts[kConnectIff] = std::to_string(entry.iff);
        texts[kConnectAircraft] = entry.aircraft.view();
        texts[kConnectPack] = entry.pack.view();
    }
    return texts;
}

} // namespace av

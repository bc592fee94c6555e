#include "server_monitor/traffic/core/connection_row.h"

#include <string>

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
    // "hh:mm:ss", every second for every row: written by hand, snprintf costs ten times more.
    std::string text = "00:00:00";
    const auto twoDigits = [&text](std::size_t at, int value) {
        text[at] = static_cast<char>('0' + value / 10);
        text[at + 1] = static_cast<char>('0' + value % 10);
    };
    twoDigits(0, hours);
    twoDigits(3, minutes);
    twoDigits(6, secs);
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

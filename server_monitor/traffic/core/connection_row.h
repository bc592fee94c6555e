#pragma once
// The connection list's view of the table: which entries it lists and the texts of their nine
// columns, refreshed once a second.

#include "server_monitor/traffic/core/connection_entry.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace av {

inline constexpr std::size_t kConnectColumnCount = 9;

enum ConnectColumn : int {
    kConnectTime = 0, // "接続時間"
    kConnectUser,     // "ユーザー名"
    kConnectAddress,  // "IPアドレス"
    kConnectHost,     // "ホスト名"
    kConnectPort,     // "ポート"
    kConnectState,    // "状態"
    kConnectIff,      // "IFF"
    kConnectAircraft, // "機体"
    kConnectPack,     // "収録パック"
};

inline constexpr std::array<std::string_view, kConnectColumnCount> kConnectColumnHeadings{
    "接続時間", "ユーザー名", "IPアドレス", "ホスト名",  "ポート",
    "状態",     "IFF",        "機体",       "収録パック"};

inline constexpr std::string_view kStateFlying = "FLYING";
inline constexpr std::string_view kStateOnline = "ON LINE";

// An entry is listed while it is online and knows its user's name (a server's answer with an
// empty name leaves the entry online but unnamed).
bool isListedConnection(const ConnectionEntry& entry);

// "%H:%M:%S" of a duration; the hours wrap at 24 (25 hours show as 01:00:00), a negative
// duration shows as 00:00:00.
std::string formatConnectDuration(std::int64_t seconds);

// The column texts of an entry at `now` (seconds). Game texts stay bytes as received; the host
// name is copied under the entry's lock. IFF, aircraft and pack are shown only while flying.
std::array<std::string, kConnectColumnCount> connectionRowTexts(const ConnectionEntry& entry,
                                                                std::int64_t now);

} // namespace av

#pragma once
// The favourite servers of the server selection dialog, kept in section [Server] of
// "Avclnt.ini" (server::kSection) as Name0..Name8, User0.., Addr0.., Path0.. (texts) and Port0..
// (integers).

#include "common/settings_section.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace av::avclnt {

// The favourite servers: key names are these prefixes followed by the row index 0-8.
namespace server {
inline constexpr std::string_view kSection = "Server";
inline constexpr std::string_view kName = "Name";
inline constexpr std::string_view kUser = "User";
inline constexpr std::string_view kAddr = "Addr";
inline constexpr std::string_view kPath = "Path";
inline constexpr std::string_view kPort = "Port";
inline constexpr std::size_t kCapacity = 9;
} // namespace server

struct ServerEntry {
    std::string name;    // shown in the list; never empty for a stored entry
    std::string user;    // may hold "%RANDOM", replaced only when the game starts
    std::string address; // host name or dotted IPv4 address
    std::string path;    // full path of the game executable
    int port = 0;        // 0 = the game's default

    bool operator==(const ServerEntry&) const = default;
};

// What "追加" did with the edits.
enum class AddServerResult {
    Added,       // appended as a new last row
    Updated,     // a row with the same name (letter case aside) took the values
    NameMissing, // the server name is empty: "サーバー名を入れてください"
    ListFull,    // 9 rows and none of that name: "これ以上追加できません"
};

// The list rule of "追加": the entry overwrites the row whose name equals its own without
// regard to ASCII letter case, or is appended while fewer than 9 rows are listed. `row`, when
// given, receives the row added or updated.
AddServerResult addServer(std::vector<ServerEntry>& entries, const ServerEntry& entry,
                          std::size_t* row = nullptr);

// Reads rows 0 to 8 in order and stops at the first one with an empty name.
std::vector<ServerEntry> loadServerList(const SettingsSection& servers);

// Writes the entries as rows 0, 1, ... (at most 9), then empty texts and port 0 for every
// remaining row up to 8, so that rows of a longer earlier list do not come back.
bool saveServerList(const SettingsSection& servers, std::span<const ServerEntry> entries);

} // namespace av::avclnt

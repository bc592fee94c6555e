#include "client_monitor/game_launch/core/server_list.h"

#include "common/case_insensitive_path.h"

#include <string_view>

namespace av::avclnt {

namespace {

std::string rowKey(std::string_view prefix, std::size_t row) {
    std::string key(prefix);
    key += std::to_string(row);
    return key;
}

} // namespace

AddServerResult addServer(std::vector<ServerEntry>& entries, const ServerEntry& entry,
                          std::size_t* row) {
    if (entry.name.empty())
        return AddServerResult::NameMissing;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (equalsIgnoringCase(entries[i].name, entry.name)) {
            entries[i] = entry;
            if (row)
                *row = i;
            return AddServerResult::Updated;
        }
    }
    if (entries.size() >= server::kCapacity)
        return AddServerResult::ListFull;
    entries.push_back(entry);
    if (row)
        *row = entries.size() - 1;
    return AddServerResult::Added;
}

std::vector<ServerEntry> loadServerList(const SettingsSection& p) {
    using namespace server;
    std::vector<ServerEntry> entries;
    for (std::size_t row = 0; row < kCapacity; ++row) {
        ServerEntry e;
        e.name = p.getString(rowKey(kName, row), "");
        if (e.name.empty())
            break;
        e.user = p.getString(rowKey(kUser, row), "");
        e.address = p.getString(rowKey(kAddr, row), "");
        e.path = p.getString(rowKey(kPath, row), "");
        e.port = p.getInt(rowKey(kPort, row), 0);
        entries.push_back(std::move(e));
    }
    return entries;
}

bool saveServerList(const SettingsSection& servers, std::span<const ServerEntry> entries) {
    using namespace server;
    static const ServerEntry kCleared;
    bool ok = true;
    for (std::size_t row = 0; row < kCapacity; ++row) {
        const ServerEntry& e = row < entries.size() ? entries[row] : kCleared;
        ok = servers.writeString(rowKey(kName, row), e.name) && ok;
        ok = servers.writeString(rowKey(kUser, row), e.user) && ok;
        ok = servers.writeString(rowKey(kAddr, row), e.address) && ok;
        ok = servers.writeString(rowKey(kPath, row), e.path) && ok;
        ok = servers.writeInt(rowKey(kPort, row), e.port) && ok;
    }
    return ok;
}

} // namespace av::avclnt

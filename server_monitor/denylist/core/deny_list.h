#pragma once
// The deny list: IPv4 hosts and networks that may not reach the game server, kept in
// "ipfilter.txt" between runs and put in force as input filters on one local address while
// the monitor runs. Everything happens on the main thread.

#include "common/error_log.h"
#include "server_monitor/denylist/core/deny_list_file.h"
#include "server_monitor/denylist/core/packet_filter.h"

#include <filesystem>
#include <string_view>
#include <vector>

namespace av {

// Written to the error log for every filter that cannot be added (spelling as it has always
// been, so existing log readers keep matching it).
inline constexpr std::string_view kCannotAddFilterMessage = "Cannnot add filter";

class DenyList {
public:
    DenyList(std::filesystem::path file, PacketFilter& filter, const ErrorLog& errors);

    // Empties the list and reads the file. False when the file cannot be opened (a missing
    // file is the normal case before the first save); the list is then empty.
    bool load();

    // Rewrites the file from the list. False when it cannot be written. A file that exists
    // but could not be read at load() is never overwritten, since its entries would be lost.
    bool save() const;

    // Adds an input filter for every entry on the local address (dotted text). An entry whose
    // filter cannot be added stays in the list; each failure is written to the error log.
    void putInForce(std::string_view localAddress);

    // Removes the filter of every entry from the local address (failures are not reported),
    // then empties the list.
    void withdraw(std::string_view localAddress);

    // Bans one host: adds its filter and, only when that worked, appends (address, host mask,
    // comment). A host that is already listed is added again, as a second filter and a
    // second line. The caller saves afterwards.
    bool addHost(std::string_view localAddress, std::string_view address, std::string_view comment);
    // The same for any entry: a host (kHostMask) or a network given by its dotted mask.
    bool addEntry(std::string_view localAddress, DenyEntry entry);

    // Lifts one ban: the newest entry of that address and mask loses its filter and leaves the
    // list. False when no entry has them. The caller saves afterwards.
    bool removeEntry(std::string_view localAddress, std::string_view address,
                     std::string_view mask);

    // The list as the settings sheet hands it back.
    void replace(std::vector<DenyEntry> entries) { entries_ = std::move(entries); }

    const std::vector<DenyEntry>& entries() const { return entries_; }
    const std::filesystem::path& file() const { return file_; }

private:
    int addInputFilter(std::string_view localAddress, const DenyEntry& entry);

    std::filesystem::path file_;
    PacketFilter& filter_;
    const ErrorLog& errors_;
    std::vector<DenyEntry> entries_;
    bool fileUnreadable_ = false;
};

} // namespace av

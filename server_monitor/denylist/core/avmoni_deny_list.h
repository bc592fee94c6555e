#pragma once
// The deny list as Avmoni runs it: the file "ipfilter.txt", its filters on the firewall, and the
// order of the operations at start-up, on a ban from one of the lists and at exit. When the
// settings sheet hands back a new list, the application moves it step by step (withdraw,
// take, put in force), since the capture restarts between those steps.
//
// The local address is the one the filters go on: the entry InterfaceNumber of the local
// address list (raw, 0 when that slot is empty, in which case every filter fails and is
// logged).

#include "common/error_log.h"
#include "server_monitor/denylist/core/deny_list.h"
#include "server_monitor/denylist/core/firewall_filter.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

namespace av {

class AvmoniDenyList {
public:
    // The error log must outlive this object.
    AvmoniDenyList(std::filesystem::path file, std::unique_ptr<FirewallFilter> filter,
                   const ErrorLog& errors);
    // The firewall takes its filters away when shutDown() has not.
    ~AvmoniDenyList();

    AvmoniDenyList(const AvmoniDenyList&) = delete;
    AvmoniDenyList& operator=(const AvmoniDenyList&) = delete;

    // Start-up: what a killed run left on the firewall goes first, then the file is loaded and
    // every entry put in force. An entry whose filter cannot be added stays listed and is
    // written to the error log.
    void startUp(std::uint32_t localAddress);

    // A ban from the connection or the log list: the host's filter, its entry (address, host
    // mask, comment), then the file is saved. False when the filter could not be added; the
    // error log says so and the list keeps what it had.
    bool banHost(std::uint32_t localAddress, std::string_view address, std::string_view comment);
    // The same for a host or a network given by its dotted mask.
    bool banEntry(std::uint32_t localAddress, DenyEntry entry);

    // Lifts a ban: the newest entry of the address and mask loses its filter and leaves the
    // list, then the file is saved. False when the list has no such entry.
    bool unbanEntry(std::uint32_t localAddress, std::string_view address, std::string_view mask);

    // Removes every entry's filter from the local address (failures are not reported) and
    // empties the list.
    void withdraw(std::uint32_t localAddress);
    // Replaces the list, with no filter added or removed.
    void take(std::vector<DenyEntry> entries);
    // Adds every entry's filter on the local address; each failure goes to the error log and
    // the entry stays listed.
    void putInForce(std::uint32_t localAddress);

    // Exit: every filter is withdrawn and the list emptied, then the firewall drops the rest. The
    // file keeps the list for the next run.
    void shutDown(std::uint32_t localAddress);

    const DenyList& list() const { return list_; }

private:
    std::unique_ptr<FirewallFilter> filter_;
    DenyList list_;
};

} // namespace av

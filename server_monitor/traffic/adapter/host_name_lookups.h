#pragma once
// Host-name lookups of client addresses, one thread per lookup, so a slow name server never
// holds up the handling of captured traffic. A finished lookup stores the name through
// ConnectionEntry::storeLookedUpHostName, i.e. only while the entry still holds the client
// that was looked up. The owner waits for the running lookups before the entries go away.

#include "server_monitor/traffic/adapter/reverse_lookup.h"
#include "server_monitor/traffic/core/host_name_resolver.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace av {

// The name that a reverse lookup of the raw IPv4 address gives, or nothing when there is none.
using ReverseLookup = std::function<std::optional<std::string>(std::uint32_t rawAddress)>;

class HostNameLookups final : public HostNameResolver {
public:
    explicit HostNameLookups(ReverseLookup lookup = reverseLookup);
    // Waits for every running lookup.
    ~HostNameLookups() override;

    HostNameLookups(const HostNameLookups&) = delete;
    HostNameLookups& operator=(const HostNameLookups&) = delete;

    void startLookup(ConnectionEntry& entry) override;

    // Waits until every lookup started so far has ended.
    void waitAll();

    // Lookups started and not yet joined (finished ones are joined at the next start).
    std::size_t pending();

private:
    struct Job {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    void reapFinished();

    ReverseLookup lookup_;
    std::mutex mutex_;
    std::vector<Job> jobs_;
};

} // namespace av

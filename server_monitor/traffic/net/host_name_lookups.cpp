#include "server_monitor/traffic/net/host_name_lookups.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <array>
#include <atomic>
#include <cstring>
#include <system_error>
#include <utility>

namespace av {

std::optional<std::string> reverseLookup(std::uint32_t rawAddress) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // A raw address is the network-order value the socket layer uses.
    address.sin_addr.s_addr = rawAddress;
    std::array<char, NI_MAXHOST> host{};
    if (getnameinfo(reinterpret_cast<const sockaddr*>(&address), sizeof address, host.data(),
                    host.size(), nullptr, 0, NI_NAMEREQD) != 0)
        return std::nullopt;
    return std::string(host.data(), strnlen(host.data(), host.size()));
}

HostNameLookups::HostNameLookups(ReverseLookup lookup) : lookup_(std::move(lookup)) {}

HostNameLookups::~HostNameLookups() {
    waitAll();
}

void HostNameLookups::startLookup(ConnectionEntry& entry) {
    const std::uint32_t address = entry.address();
    const std::uint16_t port = entry.port();
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread thread;
    try {
        thread = std::thread([this, &entry, address, port, done] {
            if (const auto name = lookup_(address))
                entry.storeLookedUpHostName(address, port, *name);
            done->store(true);
        });
    } catch (const std::system_error&) {
        return; // no thread to be had: the entry keeps its address text, as after a failed lookup
    }
    const std::lock_guard guard(mutex_);
    reapFinished();
    jobs_.push_back(Job{std::move(thread), std::move(done)});
}

void HostNameLookups::waitAll() {
    std::vector<Job> jobs;
    {
        const std::lock_guard guard(mutex_);
        jobs.swap(jobs_);
    }
    for (Job& job : jobs)
        job.thread.join();
}

std::size_t HostNameLookups::pending() {
    const std::lock_guard guard(mutex_);
    reapFinished();
    return jobs_.size();
}

void HostNameLookups::reapFinished() {
    std::erase_if(jobs_, [](Job& job) {
        if (!job.done->load())
            return false;
        job.thread.join(); // returns at once: the thread's work is over
        return true;
    });
}

} // namespace av

/*
 * Runs each reverse lookup on its own thread and keeps that thread with a shared done flag in
 * jobs_, guarded by mutex_. reapFinished() joins the threads that are done and needs the mutex
 * held by its caller; waitAll() joins whatever is left. A lookup holds its entry by reference, so
 * the entry must outlive it.
 */
#include "server_monitor/traffic/adapter/host_name_lookups.h"

#include <atomic>
#include <system_error>
#include <utility>

namespace av {

HostNameLookups::HostNameLookups(ReverseLookup lookup) : lookup_(std::move(lookup)) {}

HostNameLookups::~HostNameLookups() {
    waitAll();
}

void HostNameLookups::startLookup(ConnectionEntry& entry) {
    // Copied before the thread starts, since the entry may pass to another client while the lookup
    // runs.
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
    // Swapped out so that the joins run without the mutex and a slow lookup does not block
    // startLookup() or pending().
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

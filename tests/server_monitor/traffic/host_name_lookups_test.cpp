#include "server_monitor/traffic/adapter/host_name_lookups.h"

#include "capture/core/raw_address.h"
#include "server_monitor/traffic/core/connection_table.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace av {
namespace {

// A lookup that answers only when the test lets it, so the order of events is the test's.
class HeldLookup {
public:
    ReverseLookup function() {
        return [this](std::uint32_t address) -> std::optional<std::string> {
            std::unique_lock lock(mutex_);
            ++started_;
            changed_.notify_all();
            changed_.wait(lock, [this] { return released_; });
            if (address == rawAddress(10, 0, 0, 5))
                return "pilot.example";
            return std::nullopt;
        };
    }
    void waitStarted(int count) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return started_ >= count; });
    }
    void release() {
        const std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int started_ = 0;
    bool released_ = false;
};

TEST(HostNameLookupsTest, StoresTheNameOfTheClientLookedUp) {
    ConnectionTable table;
    HeldLookup held;
    HostNameLookups lookups(held.function());
    ConnectionEntry& e = *table.take(rawAddress(10, 0, 0, 5), 3000, 0);
    lookups.startLookup(e);
    held.waitStarted(1);
    EXPECT_EQ(e.hostName().view(), "10.0.0.5"); // the address text while the lookup runs
    held.release();
    lookups.waitAll();
    EXPECT_EQ(e.hostName().view(), "pilot.example");
    EXPECT_EQ(lookups.pending(), 0u);
}

TEST(HostNameLookupsTest, AFailedLookupLeavesTheAddressText) {
    ConnectionTable table;
    HeldLookup held;
    HostNameLookups lookups(held.function());
    ConnectionEntry& e = *table.take(rawAddress(10, 0, 0, 6), 3000, 0);
    lookups.startLookup(e);
    held.release();
    lookups.waitAll();
    EXPECT_EQ(e.hostName().view(), "10.0.0.6");
}

TEST(HostNameLookupsTest, ALateAnswerDoesNotNameTheEntrysNextClient) {
    ConnectionTable table;
    HeldLookup held;
    HostNameLookups lookups(held.function());
    ConnectionEntry& e = *table.take(rawAddress(10, 0, 0, 5), 3000, 0);
    lookups.startLookup(e);
    held.waitStarted(1);
    // The client leaves and another one takes the entry while the lookup is still running.
    table.clear(e);
    ASSERT_EQ(table.take(rawAddress(10, 0, 0, 8), 3000, 0), &e);
    held.release();
    lookups.waitAll();
    EXPECT_EQ(e.hostName().view(), "10.0.0.8");
}

TEST(HostNameLookupsTest, EndingWaitsForRunningLookups) {
    ConnectionTable table;
    std::atomic<bool> finished{false};
    {
        HostNameLookups lookups([&](std::uint32_t) -> std::optional<std::string> {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            finished = true;
            return "late.example";
        });
        lookups.startLookup(*table.take(rawAddress(10, 0, 0, 5), 3000, 0));
    }
    EXPECT_TRUE(finished);
    EXPECT_EQ(table[0].hostName().view(), "late.example");
}

TEST(HostNameLookupsTest, OneThreadPerLookup) {
    ConnectionTable table;
    HeldLookup held;
    HostNameLookups lookups(held.function());
    for (std::uint8_t k = 1; k <= 3; ++k)
        lookups.startLookup(*table.take(rawAddress(10, 0, 1, k), 3000, 0));
    held.waitStarted(3); // all three run at once
    EXPECT_EQ(lookups.pending(), 3u);
    held.release();
    lookups.waitAll();
    EXPECT_EQ(lookups.pending(), 0u);
}

TEST(HostNameLookupsTest, LoopbackAddressHasAName) {
    // Answered from the hosts file, so no name server is involved.
    const auto name = reverseLookup(rawAddress(127, 0, 0, 1));
    ASSERT_TRUE(name.has_value());
    EXPECT_FALSE(name->empty());
    EXPECT_NE(*name, "127.0.0.1");
}

} // namespace
} // namespace av

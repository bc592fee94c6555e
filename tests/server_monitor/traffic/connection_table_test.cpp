/*
 * Checks the table of client connections by itself, with no datagrams: entries are taken, found,
 * cleared, swept and counted through direct calls, and times are passed in as plain seconds.
 * Address and port of an entry change through take and clear, while user name, flags and lastSeen
 * are written straight into the entry. The host name goes through accessors of its own, because a
 * lookup may deliver it from another thread while the entry is being read.
 */
#include "server_monitor/traffic/core/connection_table.h"

#include "capture/core/raw_address.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace av {
namespace {

TEST(ConnectionTableTest, DottedAddressText) {
    EXPECT_EQ(dottedAddress(rawAddress(10, 0, 0, 5)).view(), "10.0.0.5");
    EXPECT_EQ(dottedAddress(rawAddress(255, 255, 255, 255)).view(), "255.255.255.255");
    EXPECT_EQ(dottedAddress(0).view(), "0.0.0.0");
}

TEST(ConnectionTableTest, StartsWithEveryEntryFreeAndCleared) {
    const ConnectionTable table;
    for (const ConnectionEntry& e : table.entries()) {
        EXPECT_FALSE(e.online);
        EXPECT_FALSE(e.flying);
        EXPECT_EQ(e.address(), 0u);
        EXPECT_EQ(e.port(), 0);
        EXPECT_EQ(e.addressText().view(), "0.0.0.0");
        EXPECT_EQ(e.hostName().view(), "0.0.0.0");
        EXPECT_EQ(e.userName.view(), "unknown");
        EXPECT_EQ(e.aircraft.view(), "unknown");
        EXPECT_EQ(e.startPosition.view(), "unknown");
        EXPECT_TRUE(e.pack.empty());
        EXPECT_EQ(e.iff, 0);
        EXPECT_EQ(e.connectTime, 0);
        EXPECT_EQ(e.lastSeen, 0);
    }
    EXPECT_EQ(table.counts().online, 0);
    EXPECT_EQ(table.counts().flying, 0);
}

TEST(ConnectionTableTest, FindsByAddressAndPortAmongOnlineEntriesOnly) {
    ConnectionTable table;
    const auto a = rawAddress(10, 0, 0, 5);
    ConnectionEntry* e = table.take(a, 3000, 50);
    // Pins the slot, so the pointers that find returns below can be compared with entry 0.
    ASSERT_EQ(e, &table[0]);
    EXPECT_EQ(table.find(a, 3000), e);
    EXPECT_EQ(table.find(a, 3001), nullptr);
    EXPECT_EQ(table.find(rawAddress(10, 0, 0, 6), 3000), nullptr);
    table.clear(*e);
    EXPECT_EQ(table.find(a, 3000), nullptr);
    // A free entry that happens to hold port 0 and address 0 is not found either.
    EXPECT_EQ(table.find(0, 0), nullptr);
}

TEST(ConnectionTableTest, TakesTheFirstFreeEntryUntilAllAreOnline) {
    ConnectionTable table;
    // All clients share one address and differ in the port. Each call must hand out the lowest
    // free index, so entry i ends up holding port i.
    for (std::size_t i = 0; i < kConnectionCount; ++i)
        ASSERT_EQ(table.take(rawAddress(10, 0, 1, 1), static_cast<std::uint16_t>(i), 0), &table[i]);
    // A full table is reported with null, so a caller has to check the result before using it.
    EXPECT_EQ(table.take(rawAddress(10, 0, 1, 2), 1, 0), nullptr);
    // A gap in the middle must be found by the next take, which brings the online count back to
    // 24.
    table.clear(table[7]);
    EXPECT_EQ(table.take(rawAddress(10, 0, 1, 2), 1, 0), &table[7]);
    EXPECT_EQ(table.counts().online, 24);
    table.clearAll();
    EXPECT_EQ(table.counts().online, 0);
}

TEST(ConnectionTableTest, TakingResetsEveryFieldOfTheEntrysPreviousClient) {
    ConnectionTable table;
    ConnectionEntry& e = *table.take(rawAddress(10, 0, 0, 5), 3000, 50);
    e.userName.assign("pilot");
    e.flying = true;
    e.iff = 3;
    e.pack.assign("jets");
    e.setHostName("pilot.example");
    table.clear(e);
    ConnectionEntry& again = *table.take(rawAddress(10, 0, 0, 9), 4000, 60);
    // Entry 0 is the first free one again. Without this check the lines below might look at a slot
    // that never held the old client's values.
    EXPECT_EQ(&again, &e);
    EXPECT_EQ(again.userName.view(), "unknown");
    EXPECT_FALSE(again.flying);
    EXPECT_EQ(again.iff, 0);
    EXPECT_TRUE(again.pack.empty());
    // Until a lookup delivers a name, the host name is the new client's own address in dotted
    // form.
    EXPECT_EQ(again.hostName().view(), "10.0.0.9");
    EXPECT_EQ(again.connectTime, 60);
}

TEST(ConnectionTableTest, LookupResultIsStoredOnlyForTheClientLookedUp) {
    ConnectionTable table;
    const auto a = rawAddress(10, 0, 0, 5);
    ConnectionEntry& e = *table.take(a, 3000, 0);
    // Address and port must both match: a wrong port alone or a wrong address alone is refused and
    // leaves the dotted text in place.
    EXPECT_FALSE(e.storeLookedUpHostName(a, 3001, "other-port"));
    EXPECT_FALSE(e.storeLookedUpHostName(rawAddress(10, 0, 0, 6), 3000, "other-host"));
    EXPECT_EQ(e.hostName().view(), "10.0.0.5");
    EXPECT_TRUE(e.storeLookedUpHostName(a, 3000, "pilot.example"));
    EXPECT_EQ(e.hostName().view(), "pilot.example");

    // Freed and taken by another client before the lookup ends: the old name stays out.
    table.clear(e);
    // The new client lands in the slot that e refers to and has the same port, so only the address
    // tells it from the old one.
    table.take(rawAddress(10, 0, 0, 7), 3000, 0);
    EXPECT_FALSE(e.storeLookedUpHostName(a, 3000, "pilot.example"));
    EXPECT_EQ(e.hostName().view(), "10.0.0.7");

    // A name longer than 255 bytes is cut.
    EXPECT_TRUE(e.storeLookedUpHostName(rawAddress(10, 0, 0, 7), 3000, std::string(300, 'h')));
    EXPECT_EQ(e.hostName().size(), 255u);
}

TEST(ConnectionTableTest, SweepAtMultiplesOfFifteenFreesEntriesSilentOverSixtySeconds) {
    ConnectionTable table;
    table.take(rawAddress(10, 0, 0, 5), 1, 0)->lastSeen = 100;
    table.take(rawAddress(10, 0, 0, 6), 2, 0)->lastSeen = 105;
    // 150 is a multiple of 15, but the silences are only 50 s and 45 s.
    EXPECT_EQ(table.sweepIdle(150), 0);
    EXPECT_EQ(table.sweepIdle(164), 0); // not a multiple of 15
    EXPECT_EQ(table.sweepIdle(165), 1); // 65 s for the first, 60 s (not more) for the second
    EXPECT_FALSE(table[0].online);
    EXPECT_TRUE(table[1].online);
    EXPECT_EQ(table.sweepIdle(165), 0); // harmless when run again in the same second
    // 180 - 105 = 75 s, now over the limit for the second entry too.
    EXPECT_EQ(table.sweepIdle(180), 1);
}

TEST(ConnectionTableTest, CountsFollowTheFlags) {
    ConnectionTable table;
    // The flag is set on the entry without telling the table, so the counts have to come from the
    // flags themselves.
    table.take(rawAddress(10, 0, 0, 5), 1, 0)->flying = true;
    table.take(rawAddress(10, 0, 0, 6), 2, 0);
    table.take(rawAddress(10, 0, 0, 7), 3, 0)->flying = true;
    EXPECT_EQ(table.counts().online, 3);
    EXPECT_EQ(table.counts().flying, 2);
}

TEST(ConnectionTableTest, HostNameWritesFromAnotherThreadAreGuarded) {
    // Run under the thread sanitizer: a writer thread and a reading thread on one entry.
    ConnectionTable table;
    const auto a = rawAddress(10, 0, 0, 5);
    ConnectionEntry& e = *table.take(a, 3000, 0);
    // The two names differ in length, so a torn read would show up as a mixed or wrongly cut text.
    std::thread writer([&] {
        for (int i = 0; i < 2000; ++i)
            e.storeLookedUpHostName(a, 3000, i % 2 ? "a.example" : "bb.example");
    });
    for (int i = 0; i < 2000; ++i) {
        // Held as a local value, so the comparisons below all see one name even if the writer
        // stores another in between. The dotted address is still allowed, as the reader may get
        // here before the first store.
        const HostName name = e.hostName();
        ASSERT_TRUE(name.view() == "10.0.0.5" || name.view() == "a.example" ||
                    name.view() == "bb.example");
    }
    writer.join();
}

} // namespace
} // namespace av

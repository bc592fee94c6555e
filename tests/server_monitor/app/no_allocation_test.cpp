// The per-datagram path allocates nothing: the global allocation functions of this test program
// count their calls, and handling datagrams that raise no event must not add to the count.

#include "capture/core/raw_address.h"
#include "common/clock.h"
#include "protocol/core/messages.h"
#include "server_monitor/app/cavmoniapp.h"
#include "tests/capture/datagram_builder.h"
#include "tests/common/temp_folder.h"
#include "tests/support/allocation_counter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace av {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes segment(int client, bool toServer, Bytes payload, std::uint8_t flags = 0x18) {
    test::DatagramSpec fields;
    const std::array<std::uint8_t, 4> host{10, 88, 1, static_cast<std::uint8_t>(client)};
    const std::array<std::uint8_t, 4> server{10, 88, 0, 1};
    const auto port = static_cast<std::uint16_t>(50000 + client);
    fields.source = toServer ? host : server;
    fields.sourcePort = toServer ? port : 7915;
    fields.destination = toServer ? server : host;
    fields.destinationPort = toServer ? 7915 : port;
    fields.flags = flags;
    fields.payload = std::move(payload);
    return test::buildDatagram(fields);
}

Bytes state(std::uint32_t id) {
    FlightStateA s;
    s.objectId = id;
    s.layoutVersion = 5;
    return writeFlightStateA(s);
}

TEST(AvmoniNoAllocation, CounterCounts) {
    const long before = test::allocationCount();
    ::operator delete(::operator new(16)); // a call, which the compiler may not leave out
    EXPECT_EQ(test::allocationCount() - before, 1);
}

TEST(AvmoniNoAllocation, HandlingTrafficOfTwentyFourPlayers) {
    test::TempFolder dir;
    test::writeBytes(dir / "Packlist.txt", "Pack=jets\r\nF-15C\r\n");
    ManualClock clock(1203512700, 0);
    AvmoniAppOptions options;
    options.workingFolder = dir.path();
    options.localAddresses = LocalAddressList{rawAddress(10, 88, 0, 1), 0, 0, 0};
    options.live = false;
    CAvmoniApp app(clock, options);
    app.startUp();

    // Everyone logs in and joins (events allocate their rows and log lines).
    for (int k = 1; k <= 24; ++k) {
        app.handleDatagram(
            segment(k, true, writeLogin(Login{UserName("p" + std::to_string(k)), 1u})));
        app.handleDatagram(
            segment(k, true, writeJoin(Join{0, ItemName("F-15C"), ItemName("RW01")})));
    }
    ASSERT_EQ(app.table().counts().online, 24);

    // The traffic of play, built beforehand.
    std::vector<Bytes> traffic;
    Bytes relay;
    for (std::uint32_t id = 1; id <= 19; ++id) {
        const Bytes f = state(id);
        relay.insert(relay.end(), f.begin(), f.end());
    }
    for (int k = 1; k <= 24; ++k) {
        traffic.push_back(segment(k, true, state(static_cast<std::uint32_t>(k))));
        traffic.push_back(segment(k, true, writeKeepAlive()));
        traffic.push_back(segment(k, false, relay));
        traffic.push_back(segment(k, true, {}, 0x10));
    }
    Bytes bad = segment(3, true, state(3));
    bad[10] ^= 0xFF; // IP header checksum
    traffic.push_back(bad);
    traffic.push_back(segment(30, true, {}, 0x11));        // a FIN of a client not in the table
    const auto full = segment(25, true, writeKeepAlive()); // the table is full

    const long before = test::allocationCount();
    for (int second = 0; second < 30; ++second) { // the idle sweep runs at 1203512715
        clock.setSeconds(1203512700 + second);
        for (const Bytes& d : traffic)
            app.handleDatagram(d);
        app.handleDatagram(full);
    }
    EXPECT_EQ(test::allocationCount() - before, 0);
    EXPECT_EQ(app.table().counts().flying, 24);
}

} // namespace
} // namespace av

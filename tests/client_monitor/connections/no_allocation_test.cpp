// Decoding and routing allocate nothing per datagram: the global allocation functions of this
// test program count their calls, and the per-datagram paths must not add to the count.

#include "capture/core/raw_address.h"
#include "client_monitor/connections/core/connection_router.h"
#include "client_monitor/settings/core/avclnt_settings.h"
#include "tests/capture/datagram_builder.h"
#include "tests/client_monitor/connections/view_support.h"
#include "tests/client_monitor/flight/decoder_support.h"
#include "tests/support/allocation_counter.h"

#include <gtest/gtest.h>

#include <vector>

namespace av {
namespace {

using test::Bytes;

// Guards the other tests: if the counter were not hooked in, their expected difference of zero
// would hold whatever the code did.
TEST(NoAllocation, CounterCounts) {
    const long before = test::allocationCount();
    ::operator delete(::operator new(16)); // a call, which the compiler may not leave out
    EXPECT_EQ(test::allocationCount() - before, 1);
}

TEST(NoAllocation, DecodingStatesAndEvents) {
    test::RecordingHost host;
    avclnt::PlayerListSettings settings = avclnt::defaultPlayerListSettings();
    ConnectionView view{1, settings, host};
    view.setName("Server1");
    // Thirty aircraft take slots 0 to 29 in order of arrival, so id 115 sits in slot 15. All of
    // this comes before the count starts.
    for (std::uint32_t id = 100; id < 130; ++id) {
        const Bytes add = test::addFrame(id, "p" + std::to_string(id), "F-15");
        view.deliver(add, static_cast<int>(add.size()), 10);
    }
    // Mixes states in two layouts with a command and several events. The removal names id 999,
    // which was never added, so the aircraft stay the same through all rounds.
    const Bytes server = test::join(
        {test::state(115, 55, 1200), test::stateFrame({.id = 120, .version = 3, .g = 710}),
         test::commandFrame(110, "WEIGFUEL 2.5t"), writeRemoveObject(RemoveObject{999}),
         writeLockOn(LockOn{1}), writeMissile(Missile{6, 1}),
         writeIdentity(Identity{2, 105, UserName("renamed")})});
    const Bytes client = test::join({test::state(1, 20), writeLeave(Leave{5})});

    const long before = test::allocationCount();
    for (int i = 0; i < 1000; ++i) {
        // The time moves on one second every hundred rounds, from 10 to 19, so the count also
        // covers changes of the second.
        view.deliver(server, static_cast<int>(server.size()), 10 + i / 100);
        view.deliver(client, -static_cast<int>(client.size()), 10 + i / 100);
    }
    EXPECT_EQ(test::allocationCount() - before, 0);
    // One state for id 115 per round gives 1000 samples. This proves the payloads were decoded,
    // since skipping them would also allocate nothing.
    EXPECT_EQ(view.aircraft().slot(15)->sampleCount, 1000u);
}

TEST(NoAllocation, RoutingDatagramsOfAKnownConnection) {
    test::RecordingHost host;
    avclnt::PlayerListSettings settings = avclnt::defaultPlayerListSettings();
    ConnectionViews views{settings, host};
    const ServerPortList ports{7915};
    const bool checksum = true;
    ConnectionRouter router{views, ports, checksum};
    const std::uint32_t local[] = {rawAddress(10, 0, 0, 2)};
    router.setLocalAddresses(local);

    test::DatagramSpec fields;
    fields.source = {10, 0, 0, 9};
    fields.destination = {10, 0, 0, 2};
    fields.sourcePort = 7915;
    fields.destinationPort = 40000;
    fields.payload = test::addFrame(7, "alice");
    router.onDatagram(test::buildDatagram(fields), 10); // opens the window
    // A thousand segments each way, built beforehand; each one new data (its own sequence
    // number), so each is decoded.
    std::vector<Bytes> fromServer;
    std::vector<Bytes> toServer;
    for (int i = 0; i < 1000; ++i) {
        fields.payload = test::join({test::state(7, 33), test::state(7, 34)});
        fromServer.push_back(test::buildDatagram(fields));
    }
    // Swapping both addresses and ports turns the same connection around, so these segments must
    // reach the window already opened.
    std::swap(fields.source, fields.destination);
    std::swap(fields.sourcePort, fields.destinationPort);
    for (int i = 0; i < 1000; ++i) {
        fields.payload = test::state(42, 20);
        toServer.push_back(test::buildDatagram(fields));
    }

    // Building the datagrams allocates, so the count starts only once both lists are complete.
    const long before = test::allocationCount();
    for (std::size_t i = 0; i < fromServer.size(); ++i) {
        router.onDatagram(fromServer[i], 10);
        router.onDatagram(toServer[i], 10);
    }
    EXPECT_EQ(test::allocationCount() - before, 0);
    // A single view shows that both directions were taken as one connection.
    ASSERT_EQ(views.views().size(), 1u);
    // A thousand server segments with two states each give 2000. The client's states are for id 42
    // and do not count here.
    EXPECT_EQ(views.views()[0]->aircraft().slot(0)->sampleCount, 2000u);
}

} // namespace
} // namespace av

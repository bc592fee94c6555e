#include "client_monitor/connections/core/connection_router.h"
#include "client_monitor/settings/core/avclnt_settings.h"

#include "capture/core/raw_address.h"
#include "tests/capture/datagram_builder.h"
#include "tests/client_monitor/connections/view_support.h"
#include "tests/client_monitor/flight/decoder_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace av {
namespace {

using test::buildDatagram;
using test::Bytes;
using test::DatagramSpec;

constexpr std::array<std::uint8_t, 4> kLocal{192, 168, 0, 2};
constexpr std::array<std::uint8_t, 4> kServer{192, 168, 0, 9};

DatagramSpec fromServer(std::uint16_t localPort, Bytes payload = {},
                        std::uint16_t serverPort = 7915) {
    DatagramSpec s;
    s.source = kServer;
    s.destination = kLocal;
    s.sourcePort = serverPort;
    s.destinationPort = localPort;
    s.payload = std::move(payload);
    return s;
}

DatagramSpec toServer(std::uint16_t localPort, Bytes payload = {},
                      std::uint16_t serverPort = 7915) {
    DatagramSpec s;
    s.source = kLocal;
    s.destination = kServer;
    s.sourcePort = localPort;
    s.destinationPort = serverPort;
    s.payload = std::move(payload);
    return s;
}

class Timers : public CloseErrorTimers {
public:
    void stopCloseErrorTimer(int id) override { stopped.push_back(id); }
    std::vector<int> stopped;
};

class Router : public ::testing::Test {
protected:
    Router() {
        views.setListener(&host);
        views.newConnectionWindow(); // the start-up window, Server0
        router.setCloseErrorTimers(&timers);
        const std::uint32_t local[] = {rawAddress(10, 0, 0, 1), rawAddress(192, 168, 0, 2)};
        router.setLocalAddresses(local);
        ports.add(7916);
    }

    void send(const DatagramSpec& fields) { router.onDatagram(buildDatagram(fields), now); }
    void send(const Bytes& datagram) { router.onDatagram(datagram, now); }

    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& v : views.views())
            out.push_back(v->name());
        return out;
    }
    ConnectionView* viewOf(std::uint16_t port) {
        const auto it = router.portMap().find(port);
        return it == router.portMap().end() ? nullptr : views.find(it->second.view);
    }

    test::RecordingHost host;
    avclnt::PlayerListSettings settings = avclnt::defaultPlayerListSettings();
    ConnectionViews views{settings, host};
    ServerPortList ports{7915};
    bool checksum = true;
    ConnectionRouter router{views, ports, checksum};
    Timers timers;
    std::int64_t now = 100;
};

TEST_F(Router, Direction) {
    struct Case {
        std::string name;
        DatagramSpec fields;
        int direction;
    };
    DatagramSpec notLocal = fromServer(50000);
    notLocal.destination = {192, 168, 0, 3};
    DatagramSpec serverPortAsClientPort = toServer(7915);
    DatagramSpec udp = fromServer(50000);
    udp.protocol = 17;
    DatagramSpec otherPort = fromServer(50000, {}, 8000);
    DatagramSpec bothLocal = fromServer(50000);
    bothLocal.source = {10, 0, 0, 1};
    const Case cases[] = {
        {"server 7915 to local", fromServer(50000), 1},
        {"local to server 7916", toServer(50000, {}, 7916), -1},
        {"to a host that is not local", notLocal, 0},
        {"local server port used as client port", serverPortAsClientPort, 0},
        {"UDP", udp, 0},
        {"no server port", otherPort, 0},
        // The first listed address that is either end decides: here the source, which cannot
        // send from a server port to us.
        {"between two local addresses", bothLocal, 0},
    };
    for (const Case& c : cases) {
        const Bytes d = buildDatagram(c.fields);
        EXPECT_EQ(router.direction(*parseSegment(d)), c.direction) << c.name;
    }
}

TEST_F(Router, PortZeroClassifiesNothing) {
    ServerPortList none{0};
    ConnectionRouter r{views, none, checksum};
    const std::uint32_t local[] = {rawAddress(192, 168, 0, 2)};
    r.setLocalAddresses(local);
    EXPECT_EQ(r.direction(*parseSegment(buildDatagram(fromServer(50000)))), 0);
    r.onDatagram(buildDatagram(fromServer(50000)), now);
    EXPECT_TRUE(r.portMap().empty());
    // A game start with a port fills slot 0, which is then the Port setting.
    none.add(7915);
    EXPECT_EQ(none.port(), 7915);
    EXPECT_EQ(r.direction(*parseSegment(buildDatagram(fromServer(50000)))), 1);
}

TEST_F(Router, FirstConnectionReusesTheStartUpWindowThenNewWindows) {
    send(fromServer(50000));
    send(toServer(50001, {}, 7916));
    send(fromServer(50002));
    EXPECT_EQ(names(), (std::vector<std::string>{"Server1", "Server2", "Server3"}));
    EXPECT_EQ(host.opened.size(), 3u); // Server0's window and two new ones
    EXPECT_EQ(viewOf(50000)->id(), host.opened[0]);
}

TEST_F(Router, ClosedStartUpWindowIsNotReused) {
    views.close(views.currentView());
    send(fromServer(50000));
    EXPECT_EQ(names(), std::vector<std::string>{"Server1"});
    EXPECT_EQ(host.opened.size(), 2u);
}

TEST_F(Router, PendingServerNameIsUsedOnce) {
    router.setPendingLaunch(PendingLaunch{1234, "192.168.0.9", 100, "Alpha"});
    send(fromServer(50000));
    send(fromServer(50001));
    EXPECT_EQ(names(), (std::vector<std::string>{"Alpha", "Server2"}));
    // The window naming consumed a counter value for Alpha's window too.
    EXPECT_EQ(views.windowCounter(), 3);
    EXPECT_EQ(router.portMap().at(50000).closeErrorTimer, 100);
    EXPECT_EQ(router.pendingLaunch().processId, 1234);
}

TEST_F(Router, FinClosesAndThePortStaysDead) {
    router.setPendingLaunch(PendingLaunch{1, "x", 101, ""});
    send(fromServer(50000, test::state(7)));
    ASSERT_NE(viewOf(50000), nullptr);
    DatagramSpec fin = fromServer(50000);
    fin.flags = 0x11; // FIN+ACK
    send(fin);
    EXPECT_EQ(viewOf(50000), nullptr);
    EXPECT_EQ(host.closed, std::vector<std::string>{"Server1"});
    EXPECT_EQ(timers.stopped, std::vector<int>{101});
    send(fromServer(50000, test::state(8)));
    send(toServer(50000, test::state(9)));
    EXPECT_TRUE(views.views().empty());

    DatagramSpec rst = toServer(50001);
    rst.flags = 0x04;
    send(rst); // a new port: opened and closed at once
    EXPECT_EQ(host.closed, (std::vector<std::string>{"Server1", "Server2"}));
    EXPECT_EQ(views.windowCounter(), 3);
}

TEST_F(Router, PayloadsReachTheViewWithTheirDirection) {
    send(fromServer(50000)); // a pure acknowledgement opens the window
    ConnectionView* v = viewOf(50000);
    ASSERT_NE(v, nullptr);
    send(fromServer(50000, test::addFrame(7, "alice")));
    send(toServer(50000, test::stateFrame({.id = 42, .version = 4, .g = 12})));
    EXPECT_EQ(v->aircraft().slot(0)->userName.view(), "alice");
    EXPECT_EQ(v->aircraft().own().objectId, 42u);
    EXPECT_EQ(v->aircraft().slot(0)->lastUpdate, now);
}

TEST_F(Router, ResentServerBytesAreDecodedOnce) {
    auto chat = [](std::uint32_t sequence, Bytes payload) {
        DatagramSpec s = fromServer(50000, std::move(payload));
        s.sequence = sequence;
        return s;
    };
    const Bytes hello = test::chatFrame("(bob)hello");
    const Bytes again = test::chatFrame("(bob)again");
    send(chat(1000, hello));
    send(chat(1000, hello)); // resent as it was
    Bytes both = hello;
    both.insert(both.end(), again.begin(), again.end());
    send(chat(1000, both)); // resent with a new frame behind it
    EXPECT_EQ(host.chats, (std::vector<std::string>{"Server1 (bob)hello", "Server1 (bob)again"}));
}

// Both directions are read across segment ends: the server's add-objects cut into 100-byte
// segments name every aircraft, and the client's flight state cut in two is the own one.
TEST_F(Router, FramesCutAcrossSegmentsAreReadInBothDirections) {
    Bytes adds;
    for (std::uint32_t id = 10; id < 16; ++id) {
        const Bytes add = test::addFrame(id, "pilot" + std::to_string(id), "F-15");
        adds.insert(adds.end(), add.begin(), add.end());
    }
    constexpr std::uint32_t kDown = 0xFFFFFF00u; // the numbers wrap inside the stream
    for (std::size_t at = 0; at < adds.size(); at += 100) {
        const std::size_t end = std::min(adds.size(), at + 100);
        DatagramSpec s = fromServer(50000, Bytes(adds.begin() + static_cast<std::ptrdiff_t>(at),
                                                 adds.begin() + static_cast<std::ptrdiff_t>(end)));
        s.sequence = kDown + static_cast<std::uint32_t>(at);
        send(s);
    }
    const Bytes state = test::stateFrame({.id = 42, .version = 4, .g = 12});
    DatagramSpec first = toServer(50000, Bytes(state.begin(), state.begin() + 30));
    first.sequence = 5000;
    DatagramSpec second = toServer(50000, Bytes(state.begin() + 30, state.end()));
    second.sequence = 5030;
    send(first);
    send(second);

    ConnectionView* v = viewOf(50000);
    ASSERT_NE(v, nullptr);
    for (int slot = 0; slot < 6; ++slot)
        EXPECT_EQ(v->aircraft().slot(slot)->userName.view(), "pilot" + std::to_string(10 + slot))
            << "slot " << slot;
    EXPECT_EQ(v->aircraft().own().objectId, 42u);

    // The connection's end releases what its directions kept.
    DatagramSpec fin = fromServer(50000);
    fin.flags = 0x11;
    send(fin);
    EXPECT_EQ(router.portMap().at(50000).streams, nullptr);
}

TEST_F(Router, ChecksumsOfForeignSegmentsOnly) {
    Bytes bad = buildDatagram(fromServer(50000, test::addFrame(7, "alice")));
    bad.back() ^= 0xFF; // payload byte changed after the checksum
    send(bad);
    EXPECT_TRUE(router.portMap().empty()); // dropped before a window opens

    Bytes badIp = buildDatagram(fromServer(50000));
    badIp[10] ^= 0x01;
    send(badIp);
    EXPECT_TRUE(router.portMap().empty());

    // The host's own outgoing segments carry no final checksum when captured.
    Bytes own = buildDatagram(toServer(50000, test::stateFrame({.id = 42, .version = 4})));
    own[20 + 16] = 0;
    own[20 + 17] = 0;
    send(own);
    ASSERT_NE(viewOf(50000), nullptr);
    EXPECT_EQ(viewOf(50000)->aircraft().own().objectId, 42u);

    router.setChecksum(false);
    send(bad);
    EXPECT_EQ(viewOf(50000)->aircraft().slot(0)->userName.view(), "alice");
}

TEST_F(Router, MalformedDatagramsAreDropped) {
    Bytes truncated = buildDatagram(fromServer(50000, test::state(7)));
    truncated.resize(truncated.size() - 1);
    Bytes headersTooLong = buildDatagram(fromServer(50001));
    headersTooLong[20 + 12] = 0xF0; // TCP header of 60 bytes in a 40-byte datagram
    router.setChecksum(false);
    send(truncated);
    send(headersTooLong);
    send(Bytes{0x45, 0});
    EXPECT_TRUE(router.portMap().empty());

    // Link padding after the datagram is ignored.
    Bytes padded = buildDatagram(fromServer(50002, test::addFrame(7, "bob")));
    padded.insert(padded.end(), 6, 0xEE);
    send(padded);
    ASSERT_NE(viewOf(50002), nullptr);
    EXPECT_EQ(viewOf(50002)->aircraft().slot(0)->userName.view(), "bob");
}

TEST_F(Router, LocalAddressListKeepsEightUpToTheFirstZero) {
    std::vector<std::uint32_t> many;
    for (std::uint8_t i = 1; i <= 10; ++i)
        many.push_back(rawAddress(10, 0, 0, i));
    router.setLocalAddresses(many);
    EXPECT_EQ(router.localAddresses().size(), 8u);
    EXPECT_EQ(router.localAddresses()[7], rawAddress(10, 0, 0, 8));
    const std::uint32_t withZero[] = {rawAddress(10, 0, 0, 1), 0, rawAddress(10, 0, 0, 3)};
    router.setLocalAddresses(withZero);
    EXPECT_EQ(router.localAddresses()[1], 0u);
    EXPECT_EQ(router.localAddresses()[2], 0u);
}

TEST(ServerPorts, AddsUnlistedPortsToFreeSlots) {
    ServerPortList ports{7915};
    EXPECT_FALSE(ports.add(7915));
    EXPECT_FALSE(ports.add(0));
    for (std::uint16_t p = 8001; p <= 8007; ++p)
        EXPECT_TRUE(ports.add(p));
    EXPECT_FALSE(ports.add(9000)); // full
    EXPECT_EQ(ports.ports()[7], 8007);
}

} // namespace
} // namespace av

/*
 * Pins down how the ports and addresses of a captured segment become a direction, as the server
 * monitor and the client monitor each see it. Segments are built in memory and given to
 * classifyForServer or classifyForClient with a list of local addresses, and for the client a list
 * of server ports too. In both functions a list ends at its first 0 or at its slot limit, and the
 * order of the tests decides when more than one entry could match. The step from a direction to
 * the sign each monitor uses is checked on its own.
 */
#include "capture/core/captured_segment.h"
#include "capture/core/raw_address.h"
#include "capture/core/segment_direction.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace av {
namespace {

using D = SegmentDirection;

// Sets just the fields named here; the rest stay as CapturedSegment starts them. Pass 17 (UDP) as
// `protocol` to see whether a classifier looks at it.
CapturedSegment segment(std::uint32_t source, std::uint16_t sourcePort, std::uint32_t destination,
                        std::uint16_t destinationPort, std::uint8_t protocol = kIpProtocolTcp) {
    CapturedSegment s;
    s.ipHeaderLength = 20;
    s.protocol = protocol;
    s.sourceAddress = source;
    s.sourcePort = sourcePort;
    s.destinationAddress = destination;
    s.destinationPort = destinationPort;
    return s;
}

const std::uint32_t kLocal = rawAddress(192, 168, 0, 2);
const std::uint32_t kLocal2 = rawAddress(192, 168, 0, 3);
const std::uint32_t kRemote = rawAddress(10, 0, 0, 5);
const std::uint32_t kServer = rawAddress(192, 168, 0, 9);

// The two monitors give the same traffic opposite signs: a segment to the server is +1 for the
// server and -1 for the client. NotOurs is 0 for both.
TEST(SegmentDirection, SignsOfEachMonitor) {
    EXPECT_EQ(serverMonitorSign(D::ToServer), 1);
    EXPECT_EQ(serverMonitorSign(D::FromServer), -1);
    EXPECT_EQ(serverMonitorSign(D::NotOurs), 0);
    EXPECT_EQ(clientMonitorSign(D::FromServer), 1);
    EXPECT_EQ(clientMonitorSign(D::ToServer), -1);
    EXPECT_EQ(clientMonitorSign(D::NotOurs), 0);
}

TEST(ClassifyForServer, PortAndLocalAddressDecide) {
    const std::array<std::uint32_t, kServerLocalAddressSlots> local{kLocal, 0, 0, 0};
    struct Case {
        const char* what;
        CapturedSegment s;
        D expected;
    };
    // The destination port is tested first: 7915 there asks for a local destination. Otherwise
    // 7915 as the source port asks for a local source, so kRemote:7915 to kRemote:3000 is NotOurs.
    // The protocol plays no part, as the UDP row shows.
    const Case cases[] = {
        {"client to server", segment(kRemote, 3000, kLocal, 7915), D::ToServer},
        {"server to client", segment(kLocal, 7915, kRemote, 3000), D::FromServer},
        {"own host as a client elsewhere", segment(kLocal, 3000, kRemote, 7915), D::NotOurs},
        {"remote server port, remote host", segment(kRemote, 7915, kRemote, 3000), D::NotOurs},
        {"other ports", segment(kRemote, 3000, kLocal, 3001), D::NotOurs},
        {"UDP with matching ports", segment(kRemote, 4000, kLocal, 7915, 17), D::ToServer},
        {"both ports the server port", segment(kLocal, 7915, kLocal, 7915), D::ToServer},
        // The destination port decides alone once it matches.
        {"both ports, remote destination", segment(kLocal, 7915, kRemote, 7915), D::NotOurs},
    };
    for (const auto& c : cases)
        EXPECT_EQ(classifyForServer(c.s, local, 7915), c.expected) << c.what;
}

TEST(ClassifyForServer, AddressListEndsAtFirstEmptySlotAndAtFourEntries) {
    const auto toSecond = segment(kRemote, 3000, kLocal2, 7915);
    // kLocal2 stands behind the 0 at index 1, so the search ends before reaching it.
    const std::array<std::uint32_t, 4> afterHole{kLocal, 0, kLocal2, 0};
    EXPECT_EQ(classifyForServer(toSecond, afterHole, 7915), D::NotOurs);
    const std::array<std::uint32_t, 4> full{kRemote, kServer, kLocal, kLocal2};
    EXPECT_EQ(classifyForServer(toSecond, full, 7915), D::ToServer);
    // A longer list may be passed, but the entry at index 4 is not looked at.
    const std::array<std::uint32_t, 5> tooMany{1, 2, 3, 4, kLocal2};
    EXPECT_EQ(classifyForServer(toSecond, tooMany, 7915), D::NotOurs);
    EXPECT_EQ(classifyForServer(toSecond, {}, 7915), D::NotOurs);
    // An empty slot never matches an address of 0.
    const std::array<std::uint32_t, 4> none{0, 0, 0, 0};
    // Address 0 would equal slot 0 if the slot were compared before being tested for the end of
    // the list.
    EXPECT_EQ(classifyForServer(segment(0, 3000, 0, 7915), none, 7915), D::NotOurs);
}

TEST(ClassifyForClient, ServerPortsAndLocalAddressesDecide) {
    // The slots not named are 0, so this list ends after 7916.
    const std::array<std::uint16_t, kClientServerPortSlots> ports{7915, 7916};
    const std::array<std::uint32_t, kClientLocalAddressSlots> local{kLocal};
    struct Case {
        const char* what;
        CapturedSegment s;
        D expected;
    };
    // The port that matches picks the side that must be local: a server port as source asks for a
    // local destination, as destination for a local source. Within one slot the source port is
    // tested first, so kLocal:7915 to kServer:7915 counts as coming from a server and is NotOurs,
    // because kServer is not local. Unlike the server's classifier, this one turns UDP away.
    const Case cases[] = {
        {"server to player", segment(kServer, 7915, kLocal, 50000), D::FromServer},
        {"player to second server port", segment(kLocal, 50000, kServer, 7916), D::ToServer},
        {"server to another host", segment(kServer, 7915, kLocal2, 50000), D::NotOurs},
        {"local server port used as client port", segment(kLocal, 7915, kServer, 7915), D::NotOurs},
        {"UDP on the server port", segment(kServer, 7915, kLocal, 50000, 17), D::NotOurs},
        {"unlisted port", segment(kServer, 7917, kLocal, 50000), D::NotOurs},
        {"player to server, wrong way round", segment(kServer, 50000, kLocal, 7915), D::NotOurs},
    };
    for (const auto& c : cases)
        EXPECT_EQ(classifyForClient(c.s, ports, local), c.expected) << c.what;
}

TEST(ClassifyForClient, FirstMatchingSlotAndFirstMatchingAddressDecide) {
    // Ports 7916 -> 7915: slot 0 (7915) matches the destination port before slot 1 could
    // match the source port.
    const auto s = segment(kLocal, 7916, kServer, 7915);
    const std::array<std::uint16_t, 2> destinationFirst{7915, 7916};
    // Slot 0 is now the source port, so the destination must be local, and kServer is not. Slot 1,
    // which would have given ToServer, is no longer tried.
    const std::array<std::uint16_t, 2> sourceFirst{7916, 7915};
    const std::array<std::uint32_t, 1> local{kLocal};
    EXPECT_EQ(classifyForClient(s, destinationFirst, local), D::ToServer);
    EXPECT_EQ(classifyForClient(s, sourceFirst, local), D::NotOurs);

    // Both addresses local (loopback-style): the destination test comes first.
    const auto loop = segment(kLocal, 7915, kLocal2, 50000);
    const std::array<std::uint16_t, 1> port{7915};
    // The source port matches, so a local destination is wanted. Slot 0 holds the source address,
    // and that match ends the search as NotOurs, although slot 1 holds the destination.
    const std::array<std::uint32_t, 2> sourceListedFirst{kLocal, kLocal2};
    EXPECT_EQ(classifyForClient(loop, port, sourceListedFirst), D::NotOurs);
    const std::array<std::uint32_t, 2> destinationListedFirst{kLocal2, kLocal};
    EXPECT_EQ(classifyForClient(loop, port, destinationListedFirst), D::FromServer);
}

TEST(ClassifyForClient, ListsEndAtFirstEmptySlotAndAtEightEntries) {
    const auto s = segment(kServer, 7915, kLocal, 50000);
    const std::array<std::uint32_t, 1> local{kLocal};

    // A 0 in slot 0 makes the whole list empty, so 7915 behind it is not reached.
    const std::array<std::uint16_t, 8> emptyPortSetting{0, 7915};
    EXPECT_EQ(classifyForClient(s, emptyPortSetting, local), D::NotOurs);
    const std::array<std::uint16_t, 8> lastSlot{1, 2, 3, 4, 5, 6, 7, 7915};
    EXPECT_EQ(classifyForClient(s, lastSlot, local), D::FromServer);
    // 7915 at index 8 is past the limit of eight; at index 7, just above, it still counted.
    const std::array<std::uint16_t, 9> ninth{1, 2, 3, 4, 5, 6, 7, 8, 7915};
    EXPECT_EQ(classifyForClient(s, ninth, local), D::NotOurs);

    const std::array<std::uint16_t, 1> port{7915};
    // The address list follows the same two rules as the port list: a 0 ends it, and index 7 is
    // the last that counts.
    const std::array<std::uint32_t, 8> afterHole{kLocal2, 0, kLocal};
    EXPECT_EQ(classifyForClient(s, port, afterHole), D::NotOurs);
    const std::array<std::uint32_t, 8> eighth{1, 2, 3, 4, 5, 6, 7, kLocal};
    EXPECT_EQ(classifyForClient(s, port, eighth), D::FromServer);
    const std::array<std::uint32_t, 9> ninthAddress{1, 2, 3, 4, 5, 6, 7, 8, kLocal};
    EXPECT_EQ(classifyForClient(s, port, ninthAddress), D::NotOurs);
}

} // namespace
} // namespace av

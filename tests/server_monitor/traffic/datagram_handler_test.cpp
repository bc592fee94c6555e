/*
 * Feeds whole captured datagrams to the handler and checks what comes out: table entries, byte
 * counters, lines at the listener and lookups at the resolver. A client datagram is counted,
 * checksummed, tied to an entry and read for frames, and it also brings on the idle sweep. A
 * server datagram is counted too, but it works only on clients already in the table: it refreshes
 * the entry, may supply a missing user name, or ends the connection. The fixture owns the table,
 * counters, pack list and clock that the handler works on, so a test can set or read them between
 * datagrams.
 */
#include "server_monitor/traffic/core/datagram_handler.h"

#include "common/clock.h"
#include "packlist/core/packlist.h"
#include "protocol/core/messages.h"
#include "tests/server_monitor/traffic/traffic_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace av {
namespace {

using test::Client;
using test::crowdClient;
using test::fromServer;
using test::joinFrames;
using test::toServer;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Where the TCP checksum of a datagram without options lies.
constexpr std::size_t kTcpChecksum = 20 + test::kTcpChecksumOffset;

std::vector<std::uint8_t> loginFrame(std::string_view name) {
    return writeLogin(Login{UserName(name), 20080220u});
}

// The iff given here is the value on the wire, which counts from 0. The table shows it one higher,
// so 0 is read back as 1 and 4 as 5.
std::vector<std::uint8_t> joinFrame(std::uint32_t iff, std::string_view aircraft,
                                    std::string_view start) {
    return writeJoin(Join{iff, ItemName(aircraft), ItemName(start)});
}

// Only the object id and the layout version are set. That is enough for the handler to mark the
// sender as flying.
std::vector<std::uint8_t> stateFrame() {
    FlightStateA state;
    state.objectId = 7;
    state.layoutVersion = 5;
    return writeFlightStateA(state);
}

// Owner 0 marks the aircraft as that of the client the frame is sent to. With another owner, such
// as 3, the user name belongs to another player and must not reach this client's entry.
std::vector<std::uint8_t> ownAircraftFrame(std::uint16_t owner, std::string_view user) {
    AddObject add;
    add.owner = owner;
    add.objectId = 7;
    add.aircraftName.assign("F-15C");
    add.userName.assign(user);
    return writeAddObject(add);
}

struct DatagramHandlerTest : ::testing::Test {
    ConnectionTable table;
    TrafficCounters counters;
    CPacklist packs;
    ManualClock clock{1000};
    test::RecordingListener listener;
    test::RecordingResolver resolver;
    // Declared after everything it is built from: members are constructed in this order and
    // destroyed in reverse, so the objects the handler works on outlive it.
    DatagramHandler handler{table, counters, packs, clock, listener};
    Client pilot;

    void SetUp() override {
        TrafficSettings settings;
        // The handler tells the two directions apart by local address and server port, so both
        // have to be set before the first datagram is handled.
        settings.localAddresses = {rawAddress(192, 168, 0, 2), 0, 0, 0};
        settings.serverPort = test::kGamePort;
        handler.setSettings(settings);
        handler.setResolver(&resolver);
        // The listener's lines carry the index of an entry, as in "#5", counted from this one.
        listener.first = &table[0];
        // One pack with two aircraft. MIG-29 is left out, so a join can also name an aircraft that
        // belongs to no pack.
        std::istringstream list("\r\nPack=jets\r\nF-15C\r\nF-16C\r\n");
        packs.Load(list);
    }

    void handle(const std::vector<std::uint8_t>& datagram) { handler.onCapturedDatagram(datagram); }
    void at(std::int64_t t) { clock.setSeconds(t); }
};

TEST_F(DatagramHandlerTest, FirstDataSegmentTakesEntryZeroThenALoginNamesIt) {
    // A keep-alive has payload but no name. It is enough to take an entry, which then stays
    // "unknown" until a login arrives.
    handle(toServer(pilot, writeKeepAlive()));
    const ConnectionEntry& e = table[0];
    ASSERT_TRUE(e.online);
    EXPECT_EQ(e.userName.view(), "unknown");
    EXPECT_EQ(e.addressText().view(), "10.0.0.5");
    EXPECT_EQ(e.hostName().view(), "10.0.0.5");
    EXPECT_EQ(e.port(), 3000);
    EXPECT_EQ(e.connectTime, 1000);
    EXPECT_EQ(e.lastSeen, 1000);
    EXPECT_FALSE(e.flying);
    EXPECT_THAT(resolver.started, ElementsAre(&table[0]));
    // Taking an entry starts the lookup but is not reported. The listener first hears of the
    // client at its login.
    EXPECT_THAT(listener.lines, IsEmpty());

    at(1004);
    handle(toServer(pilot, loginFrame("pilot")));
    EXPECT_THAT(listener.lines, ElementsAre("LOGIN 1004 #0 pilot 10.0.0.5:3000"));
    EXPECT_EQ(e.lastSeen, 1004);
    // connectTime keeps the second in which the entry was taken, and only lastSeen moves on with
    // later datagrams.
    EXPECT_EQ(e.connectTime, 1000);
    EXPECT_EQ(resolver.started.size(), 1u); // the same client keeps its entry
}

TEST_F(DatagramHandlerTest, NoLookupWhenNamesAreNotResolved) {
    // Starts from the settings in force, so the local address and server port from SetUp are kept.
    // A fresh TrafficSettings would not have them, and the datagram would no longer count as one
    // to the server.
    TrafficSettings settings = handler.settings();
    settings.resolveName = false;
    handler.setSettings(settings);
    handle(toServer(pilot, loginFrame("pilot")));
    EXPECT_TRUE(table[0].online);
    EXPECT_THAT(resolver.started, IsEmpty());
}

TEST_F(DatagramHandlerTest, JoinFillsAircraftPackIffAndStartPositionButNotFlying) {
    // Both frames travel in one segment and must be read in order: the JOIN line already shows the
    // name that the login brought.
    handle(toServer(pilot, joinFrames({loginFrame("pilot"), joinFrame(0, "F-15C", "RW01")})));
    const ConnectionEntry& e = table[0];
    EXPECT_THAT(listener.lines, ElementsAre("LOGIN 1000 #0 pilot 10.0.0.5:3000",
                                            "JOIN 1000 #0 pilot 10.0.0.5:3000"));
    EXPECT_EQ(e.iff, 1);
    EXPECT_EQ(e.aircraft.view(), "F-15C");
    EXPECT_EQ(e.startPosition.view(), "RW01");
    EXPECT_EQ(e.pack.view(), "jets");
    // A join only chooses an aircraft. The flag waits for the first flight state.
    EXPECT_FALSE(e.flying);

    // A second join replaces everything, and an aircraft the list does not know has no pack.
    handle(toServer(pilot, joinFrame(4, "MIG-29", "RW19")));
    EXPECT_EQ(e.iff, 5);
    EXPECT_EQ(e.aircraft.view(), "MIG-29");
    EXPECT_EQ(e.startPosition.view(), "RW19");
    EXPECT_EQ(e.pack.view(), "");
}

TEST_F(DatagramHandlerTest, JoinTextsAreCutAtTheirFieldWidths) {
    // The writer cuts to the field, so build a join whose texts fill their 32-byte fields.
    std::vector<std::uint8_t> payload(68, 'A');
    // The 68 bytes are a 4-byte iff and two texts of 32 bytes. The iff is stored low byte first,
    // so 2, 0, 0, 0 reads as 2 and appears in the table as 3.
    payload[0] = 2;
    payload[1] = payload[2] = payload[3] = 0;
    handle(toServer(pilot, writeFrame(MsgType::Join, payload)));
    // The field holds 32 letters and no terminating zero, yet 31 are kept: the text stops inside
    // its field and does not run on into the next one.
    EXPECT_EQ(table[0].aircraft.view(), std::string(31, 'A'));
    EXPECT_EQ(table[0].startPosition.view(), std::string(31, 'A'));
    EXPECT_EQ(table[0].iff, 3);
}

TEST_F(DatagramHandlerTest, JoinTooShortForItsIffIsIgnored) {
    // Two bytes cannot hold the 4-byte iff, so the join is dropped as a whole, with no field
    // changed and no line. The segment did carry payload, though, so the client still gets an
    // entry.
    handle(toServer(pilot, writeFrame(MsgType::Join, std::vector<std::uint8_t>{1, 0})));
    EXPECT_TRUE(table[0].online);
    EXPECT_EQ(table[0].aircraft.view(), "unknown");
    EXPECT_THAT(listener.lines, IsEmpty());
}

TEST_F(DatagramHandlerTest, FlightStatesAndLeavesDriveTheFlyingCount) {
    const Client wing = crowdClient(1);
    handle(toServer(pilot, loginFrame("pilot")));
    handle(toServer(wing, loginFrame("wing")));
    EXPECT_EQ(table.counts().online, 2);
    EXPECT_EQ(table.counts().flying, 0);

    handle(toServer(pilot, stateFrame()));
    handle(toServer(wing, stateFrame()));
    EXPECT_EQ(table.counts().flying, 2);

    // Leaving ends the flight and not the connection, so online stays at 2. Both clients sent
    // states for object 7, yet only wing's flag falls: what counts is the connection a frame came
    // from, not the object id.
    handle(toServer(wing, writeLeave(Leave{7})));
    EXPECT_TRUE(table[0].flying);
    EXPECT_FALSE(table[1].flying);
    EXPECT_EQ(table.counts().online, 2);
    EXPECT_EQ(table.counts().flying, 1);

    // A new join leaves the flag as it is.
    handle(toServer(pilot, joinFrame(0, "F-16C", "RW01")));
    EXPECT_TRUE(table[0].flying);
}

// One way for a connection to end: which side sends the closing segment, and with which TCP flags.
struct ClosingCase {
    const char* name;
    bool fromTheServer;
    std::uint8_t flags;
};
// gtest finds this function by its name and argument type, and then prints the case's name instead
// of its raw bytes.
void PrintTo(const ClosingCase& c, std::ostream* os) {
    *os << c.name;
}

class ClosingSegmentTest : public DatagramHandlerTest,
                           public ::testing::WithParamInterface<ClosingCase> {
protected:
    // The argument is the client's end in both directions. Only the sender of the segment changes
    // with the case.
    std::vector<std::uint8_t> closing(const Client& c) {
        return GetParam().fromTheServer ? fromServer(c, {}, GetParam().flags)
                                        : toServer(c, {}, GetParam().flags);
    }
};

TEST_P(ClosingSegmentTest, LogsTheKnownClientOutAndFreesItsEntry) {
    // The state frame sets the flag first, so finding it false after the close shows that it was
    // reset.
    handle(toServer(pilot, joinFrames({loginFrame("pilot"), stateFrame()})));
    at(1010);
    handle(closing(pilot));
    // The LOGOUT line still has the name, address and port, so the listener must be told before
    // the entry is cleared. Swapping the two steps would report "unknown" and 0.0.0.0.
    EXPECT_THAT(listener.lines, ElementsAre("LOGIN 1000 #0 pilot 10.0.0.5:3000",
                                            "LOGOUT 1010 #0 pilot 10.0.0.5:3000"));
    EXPECT_FALSE(table[0].online);
    EXPECT_FALSE(table[0].flying);
    EXPECT_EQ(table[0].userName.view(), "unknown");
    EXPECT_EQ(table[0].addressText().view(), "0.0.0.0");
    EXPECT_EQ(table[0].hostName().view(), "0.0.0.0");
    EXPECT_EQ(table[0].port(), 0);
}

TEST_P(ClosingSegmentTest, DoesNothingForAClientNotInTheTable) {
    handle(toServer(pilot, loginFrame("pilot")));
    listener.lines.clear();
    // Client 9 was never seen. Its closing segment must not log out the pilot, nor take an entry
    // just to free it again.
    handle(closing(crowdClient(9)));
    EXPECT_THAT(listener.lines, IsEmpty());
    EXPECT_TRUE(table[0].online);
    EXPECT_EQ(table.counts().online, 1);
}

// The names become part of the test names, so gtest needs them to be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(BothDirections, ClosingSegmentTest,
                         ::testing::Values(ClosingCase{"ServerFinAck", true, test::kFinAck},
                                           ClosingCase{"ServerRst", true, test::kRst},
                                           ClosingCase{"ClientFinAck", false, test::kFinAck},
                                           ClosingCase{"ClientRst", false, test::kRst}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DatagramHandlerTest, ClosingSegmentWithFramesIsNotWalked) {
    // The frames of a segment that closes are not read, in either direction.
    handle(toServer(pilot, loginFrame("pilot"), test::kFinAck | 0x08));
    // No LOGIN, although a whole login frame came with the FIN, and no LOGOUT either, because the
    // client had no entry to lose.
    EXPECT_THAT(listener.lines, IsEmpty());
    EXPECT_FALSE(table[0].online);
}

TEST_F(DatagramHandlerTest, SegmentsWithoutPayloadNeverTakeAnEntry) {
    handle(toServer(pilot, {}, test::kSyn));
    handle(toServer(pilot, {}, test::kAckOnly));
    EXPECT_EQ(table.counts().online, 0);
    EXPECT_THAT(resolver.started, IsEmpty());
    // The bytes are counted all the same.
    EXPECT_EQ(counters.receivedByServer, 2u * (40 + 14));
}

TEST_F(DatagramHandlerTest, CountsEachDirectionWithFourteenBytesMore) {
    handle(toServer(pilot, std::vector<std::uint8_t>(960, 0))); // 1000 bytes
    EXPECT_EQ(counters.receivedByServer, 1014u);
    EXPECT_EQ(counters.sentByServer, 0u);
    handle(fromServer(pilot, std::vector<std::uint8_t>(960, 0)));
    EXPECT_EQ(counters.sentByServer, 1014u);
    // Traffic of a client that is not known yet is counted too.
    handle(fromServer(crowdClient(3), std::vector<std::uint8_t>(60, 0)));
    // 60 bytes of payload, 40 of headers and the 14 added make 114, on top of the 1014 from
    // before.
    EXPECT_EQ(counters.sentByServer, 1014u + 114u);
}

TEST_F(DatagramHandlerTest, CountersWrapPastZero) {
    counters.receivedByServer = 4294967290u;
    counters.sentByServer = 4294967290u;
    handle(toServer(pilot, std::vector<std::uint8_t>(960, 0)));
    handle(fromServer(pilot, std::vector<std::uint8_t>(960, 0)));
    // The start value is 6 short of 2^32. The first 6 of the 1014 bytes bring the counter to zero
    // and the other 1008 remain.
    EXPECT_EQ(counters.receivedByServer, 1008u);
    EXPECT_EQ(counters.sentByServer, 1008u);
}

TEST_F(DatagramHandlerTest, ShortAndForeignDatagramsAreNotCounted) {
    auto datagram = toServer(pilot, loginFrame("pilot"));
    datagram.resize(datagram.size() - 1); // fewer bytes captured than the header says
    handle(datagram);

    test::DatagramSpec fields; // the server host acting as a client of another server
    // The host is the server's but the port is not: 3000 is the source and the game port lies at
    // the far end. Matching the address alone would count this as server traffic.
    fields.source = test::kServerHost;
    fields.sourcePort = 3000;
    fields.destination = {10, 0, 0, 5};
    fields.destinationPort = test::kGamePort;
    fields.payload = loginFrame("pilot");
    handle(test::buildDatagram(fields));

    EXPECT_EQ(counters.receivedByServer, 0u);
    EXPECT_EQ(counters.sentByServer, 0u);
    EXPECT_EQ(table.counts().online, 0);
}

TEST_F(DatagramHandlerTest, BadChecksumIsCountedAndOtherwiseIgnored) {
    handle(toServer(pilot, loginFrame("pilot")));
    at(1015); // a sweep second, but the entry is fresh
    auto bad = toServer(crowdClient(1), loginFrame("wing"));
    // Only the checksum is spoiled and the frame stays whole, so the same datagram can be handled
    // again further down with the checksum test off.
    bad[kTcpChecksum] ^= 0xFF; // TCP checksum
    const std::uint32_t before = counters.receivedByServer;
    handle(bad);
    // The bytes are added even though the datagram is then refused, so the count must not depend
    // on the outcome of the checksum test.
    EXPECT_EQ(counters.receivedByServer, before + bad.size() + 14);
    EXPECT_EQ(table.counts().online, 1);

    auto badIp = toServer(crowdClient(1), loginFrame("wing"));
    badIp[test::kIpChecksumOffset] ^= 0xFF;
    handle(badIp);
    EXPECT_EQ(table.counts().online, 1);
    EXPECT_EQ(listener.lines.size(), 1u);
    // One for the TCP checksum and one for that of the IP header: both kinds go into the same
    // count.
    EXPECT_EQ(handler.badChecksums(), 2u);

    // With the test switched off the same datagram counts as any other.
    TrafficSettings settings = handler.settings();
    settings.checksum = false;
    handler.setSettings(settings);
    handle(bad);
    EXPECT_EQ(table.counts().online, 2);
    EXPECT_EQ(table[1].userName.view(), "wing");
    // With the test off, a wrong checksum is not counted as bad either, so the number stays at 2.
    EXPECT_EQ(handler.badChecksums(), 2u);
}

TEST_F(DatagramHandlerTest, ServerDatagramsAreNotChecksummed) {
    // A client whose name reads "unknown" can still be named by the server, so the new name below
    // proves that the damaged server datagram was read.
    handle(toServer(pilot, loginFrame("unknown")));
    auto add = fromServer(pilot, ownAircraftFrame(0, "pilot"));
    add[kTcpChecksum] ^= 0xFF;
    handle(add);
    EXPECT_EQ(table[0].userName.view(), "pilot");
}

TEST_F(DatagramHandlerTest, TwentyFifthClientWaitsForAFreeEntry) {
    for (int k = 1; k <= 24; ++k)
        handle(toServer(crowdClient(k), loginFrame("p" + std::to_string(k))));
    ASSERT_EQ(table.counts().online, 24);
    listener.lines.clear();

    const Client late = crowdClient(25);
    handle(toServer(late, loginFrame("late")));
    EXPECT_THAT(listener.lines, IsEmpty());
    // One lookup for each client that got an entry, and none for the one turned away.
    EXPECT_EQ(resolver.started.size(), 24u);

    handle(fromServer(crowdClient(6), {}, test::kFinAck)); // frees entry 5
    // The earlier login was not kept for later. The client gets its entry with the first segment
    // that arrives after one is free, and the LOGIN line appears only because the login is sent
    // again.
    handle(toServer(late, loginFrame("late")));
    EXPECT_THAT(listener.lines, ElementsAre("LOGOUT 1000 #5 p6 10.0.1.6:4006",
                                            "LOGIN 1000 #5 late 10.0.1.25:4025"));
}

TEST_F(DatagramHandlerTest, IdleSweepFreesSilentEntriesAtMultiplesOfFifteenSeconds) {
    const Client other = crowdClient(1);
    at(100);
    handle(toServer(pilot, loginFrame("pilot")));
    listener.lines.clear();

    at(150); // a sweep second, 50 s of silence: kept
    // The other client's datagrams bring on the sweeps, and the pilot stays silent so that its
    // lastSeen remains 100.
    handle(toServer(other, loginFrame("other")));
    EXPECT_TRUE(table[0].online);

    at(161); // more than 60 s, but not a sweep second
    handle(toServer(other, writeKeepAlive()));
    EXPECT_TRUE(table[0].online);

    at(165); // a sweep second, 65 s of silence: freed without LOGOUT
    handle(toServer(other, writeKeepAlive()));
    EXPECT_FALSE(table[0].online);
    EXPECT_TRUE(table[1].online);
    // The list was emptied after the pilot's login, so a LOGOUT for the idle entry would show up
    // here.
    EXPECT_THAT(listener.lines, ElementsAre("LOGIN 150 #1 other 10.0.1.1:4001"));
}

TEST_F(DatagramHandlerTest, IdleSweepRunsOnlyAfterClientDatagramsThatPassedTheChecks) {
    at(100);
    handle(toServer(pilot, loginFrame("pilot")));
    // 180 is a multiple of 15 and 80 s after the pilot's last datagram, so the first sweep that
    // runs must free entry 0. Each datagram below shows whether it brings one on.
    at(180);
    handle(fromServer(crowdClient(1), writeKeepAlive())); // server traffic: no sweep
    EXPECT_TRUE(table[0].online);
    auto bad = toServer(crowdClient(1), writeKeepAlive());
    bad[test::kIpChecksumOffset] ^= 0xFF;
    handle(bad); // failed checksum: no sweep
    EXPECT_TRUE(table[0].online);
    handle(toServer(crowdClient(1), {}, test::kSyn)); // no payload, but a sweep all the same
    EXPECT_FALSE(table[0].online);
}

TEST_F(DatagramHandlerTest, ServerTrafficKeepsAnEntryAlive) {
    at(100);
    handle(toServer(pilot, loginFrame("pilot")));
    at(140);
    handle(fromServer(pilot, writeKeepAlive()));
    EXPECT_EQ(table[0].lastSeen, 140);
    // 65 s after the login but only 25 s after the server's datagram, so the sweep at this
    // multiple of 15 keeps the entry.
    at(165);
    handle(toServer(crowdClient(1), writeKeepAlive()));
    EXPECT_TRUE(table[0].online);
}

// What the client was called before the server's frame arrived, whose aircraft that frame adds,
// and the name the entry must end up with.
struct RenameCase {
    const char* name;
    const char* login; // nullptr: no login seen
    std::uint16_t owner;
    const char* expected;
};
void PrintTo(const RenameCase& c, std::ostream* os) {
    *os << c.name;
}

class OwnAircraftNameTest : public DatagramHandlerTest,
                            public ::testing::WithParamInterface<RenameCase> {};

TEST_P(OwnAircraftNameTest, NamesOnlyUnknownOrULeadingUsers) {
    const RenameCase& c = GetParam();
    // Without a login, a keep-alive has to come first: the server's frame cannot take an entry, so
    // there would be nothing to name.
    handle(toServer(pilot, c.login ? loginFrame(c.login) : writeKeepAlive()));
    handle(fromServer(pilot, ownAircraftFrame(c.owner, "server-name-is-long")));
    EXPECT_EQ(table[0].userName.view(), c.expected);
}

// The server's name has 19 characters and the entry keeps 15, which gives "server-name-is-". An
// empty name, or one starting with a lower-case u as "unknown" does, may be replaced. "User1"
// shows that the case of the letter matters.
INSTANTIATE_TEST_SUITE_P(Cases, OwnAircraftNameTest,
                         ::testing::Values(RenameCase{"MissedLogin", nullptr, 0, "server-name-is-"},
                                           RenameCase{"NamedByLogin", "pilot", 0, "pilot"},
                                           RenameCase{"LowerCaseU", "user1", 0, "server-name-is-"},
                                           RenameCase{"UpperCaseU", "User1", 0, "User1"},
                                           RenameCase{"EmptyLogin", "", 0, "server-name-is-"},
                                           RenameCase{"AnotherPlayersAircraft", nullptr, 3,
                                                      "unknown"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DatagramHandlerTest, ServerFramesForUnknownClientsAreIgnored) {
    // The same kind of frame that names a known client must not create one: an entry is taken for
    // data from the client, not for data sent to it.
    handle(fromServer(pilot, ownAircraftFrame(0, "pilot")));
    EXPECT_EQ(table.counts().online, 0);
}

TEST_F(DatagramHandlerTest, ClientChatGoesToTheListenerServerChatDoesNot) {
    handle(toServer(pilot, joinFrames({writeChat(Chat{"(bob)hi"}), writeChat(Chat{""})})));
    handle(fromServer(pilot, writeChat(Chat{"(bob)echo"})));
    // An empty chat is passed on like the others and leaves nothing after the space. The server's
    // "echo" must not appear.
    EXPECT_THAT(listener.lines, ElementsAre("CHAT (bob)hi", "CHAT "));
}

TEST_F(DatagramHandlerTest, ResentBytesCountOnceAndSegmentsOutOfOrderAllCount) {
    using test::kPshAck;
    const auto chat = [](std::string_view text) { return writeChat(Chat{text}); };
    const auto first = joinFrames({loginFrame("pilot"), joinFrame(0, "F-15C", "RW01")});
    const auto size = [](const std::vector<std::uint8_t>& v) {
        return static_cast<std::uint32_t>(v.size());
    };
    // 16 bytes short of the wrap, so the very first segment, with a join payload of 68 bytes
    // alone, already crosses zero.
    constexpr std::uint32_t kStart = 0xFFFFFFF0u; // the numbers wrap inside this exchange
    handle(toServer(pilot, first, kPshAck, kStart));
    handle(toServer(pilot, first, kPshAck, kStart)); // resent as it was
    // Resent with a new message behind it, as a sender may do: only the new one counts.
    handle(toServer(pilot, joinFrames({first, chat("(pilot)new")}), kPshAck, kStart));
    // Unsigned arithmetic wraps just as sequence numbers do, so this is the number of the first
    // byte not sent yet, even past zero.
    const std::uint32_t next = kStart + size(first) + size(chat("(pilot)new"));
    // A later segment overtakes the one before it; both count, in the order they came.
    handle(toServer(pilot, chat("(pilot)later"), kPshAck, next + size(chat("(pilot)gap"))));
    // Fills the hole that the overtaking segment left. It starts below bytes already read, but its
    // own bytes are new, so it must not be taken for a repeat.
    handle(toServer(pilot, chat("(pilot)gap"), kPshAck, next));
    // Now the same range is a repeat. The two calls differ only in what was read before, so
    // knowing the highest number seen is not enough: the handler must know which ranges it has
    // read.
    handle(toServer(pilot, chat("(pilot)gap"), kPshAck, next));
    EXPECT_THAT(listener.lines,
                ElementsAre("LOGIN 1000 #0 pilot 10.0.0.5:3000", "JOIN 1000 #0 pilot 10.0.0.5:3000",
                            "CHAT (pilot)new", "CHAT (pilot)later", "CHAT (pilot)gap"));

    // The same address and port after a logout is a new connection: nothing of the old one
    // is remembered.
    listener.lines.clear();
    handle(toServer(pilot, {}, test::kFinAck));
    // The same bytes at the same numbers as at the start. They count again because freeing the
    // entry also dropped the record of what had been read.
    handle(toServer(pilot, first, kPshAck, kStart));
    EXPECT_THAT(listener.lines, ElementsAre("LOGOUT 1000 #0 pilot 10.0.0.5:3000",
                                            "LOGIN 1000 #0 pilot 10.0.0.5:3000",
                                            "JOIN 1000 #0 pilot 10.0.0.5:3000"));
}

TEST_F(DatagramHandlerTest, FrameCutBySegmentEndIsDropped) {
    auto frames = joinFrames({loginFrame("pilot"), joinFrame(0, "F-15C", "RW01")});
    // The join now has 3 bytes fewer than its frame announces. The whole login in front of it must
    // still be read.
    frames.resize(frames.size() - 3);
    handle(toServer(pilot, frames));
    EXPECT_THAT(listener.lines, ElementsAre("LOGIN 1000 #0 pilot 10.0.0.5:3000"));
    EXPECT_EQ(table[0].aircraft.view(), "unknown");
}

// Wherever the segment's end cuts the login or the join, the next segment in step completes
// it: both are read, once, in order.
TEST_F(DatagramHandlerTest, FrameCutBySegmentEndIsReadWithTheSegmentThatContinuesIt) {
    using test::kPshAck;
    const auto frames = joinFrames({loginFrame("pilot"), joinFrame(0, "F-15C", "RW01")});
    constexpr std::uint32_t kStart = 0x7000;
    // Runs from 1 to size - 1, so both pieces have at least one byte. The cuts pass through the
    // frame headers and the border between the two frames as well as the payloads.
    for (std::size_t cut = 1; cut < frames.size(); ++cut) {
        const auto at = frames.begin() + static_cast<std::ptrdiff_t>(cut);
        handle(toServer(pilot, {frames.begin(), at}, kPshAck, kStart));
        // Starting at kStart + cut puts this piece exactly behind the first one, which is what
        // lets the handler join the two.
        handle(
            toServer(pilot, {at, frames.end()}, kPshAck, kStart + static_cast<std::uint32_t>(cut)));
        EXPECT_THAT(listener.lines, ElementsAre("LOGIN 1000 #0 pilot 10.0.0.5:3000",
                                                "JOIN 1000 #0 pilot 10.0.0.5:3000"))
            << "cut at " << cut;
        EXPECT_EQ(table[0].aircraft.view(), "F-15C");
        // Frees the entry along with its record of bytes read. Otherwise the next round, which
        // starts at kStart again, would be taken for a resend and give no lines.
        handle(toServer(pilot, {}, test::kFinAck));
        listener.lines.clear();
    }
}

// The entry's removal drops the cut frame: the same client's next segment, even in step, is
// read from its first byte.
TEST_F(DatagramHandlerTest, LogoutDropsTheCutFrame) {
    using test::kPshAck;
    const auto frames = joinFrames({loginFrame("pilot"), joinFrame(0, "F-15C", "RW01")});
    // 10 bytes before the end lies inside the join, so the login is read at once and the start of
    // the join is held back.
    const std::size_t cut = frames.size() - 10;
    const auto at = frames.begin() + static_cast<std::ptrdiff_t>(cut);
    handle(toServer(pilot, {frames.begin(), at}, kPshAck, 100));
    handle(toServer(pilot, {}, test::kRst));
    // In step with the piece sent before the reset, but it takes a new entry that knows nothing of
    // that piece, so no JOIN may come of it.
    handle(toServer(pilot, {at, frames.end()}, kPshAck, 100 + static_cast<std::uint32_t>(cut)));
    EXPECT_THAT(listener.lines, ElementsAre("LOGIN 1000 #0 pilot 10.0.0.5:3000",
                                            "LOGOUT 1000 #0 pilot 10.0.0.5:3000"));
    EXPECT_EQ(table[0].aircraft.view(), "unknown");
    // The tail must not be held back as the start of a frame either, or it would spoil the reading
    // of the next segment.
    EXPECT_EQ(table[0].fromClient.carried(), 0u);
}

} // namespace
} // namespace av

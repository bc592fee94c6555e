// Avmoni --headless --replay over small capture files written here: the exact output lines,
// the event log line by line, the chat log, and the failures of unreadable files.
#include "av_test_programs.h"
#include "tests/capture/datagram_builder.h"
#include "tests/common/temp_folder.h"
#include "tests/support/linux/child_process.h"
#include "tests/support/pcap/pcap_writer.h"

#include "protocol/core/messages.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace av {
namespace {

using test::ChildSpec;
using test::readFile;
using test::splitLines;
using ::testing::ElementsAreArray;

using Bytes = std::vector<std::uint8_t>;
using Address = std::array<std::uint8_t, 4>;

constexpr Address kServer{10, 88, 0, 1};
constexpr std::uint16_t kPort = 7915;

struct Peer {
    Address address;
    std::uint16_t port;
};
constexpr Peer kAlpha{{10, 88, 0, 2}, 40001};
constexpr Peer kBravo{{10, 88, 0, 3}, 40002};
constexpr Peer kCharlie{{10, 88, 0, 4}, 40003};

// How the server's byte counters see a datagram.
enum class Counted { Received, Sent, No };

struct Item {
    std::int64_t ms; // after the scenario's start
    Bytes datagram;
    Counted counted;
};

Bytes datagram(Address from, std::uint16_t fromPort, Address to, std::uint16_t toPort,
               Bytes payload, std::uint8_t flags) {
    test::DatagramSpec fields;
    fields.source = from;
    fields.sourcePort = fromPort;
    fields.destination = to;
    fields.destinationPort = toPort;
    fields.flags = flags;
    fields.payload = std::move(payload);
    return test::buildDatagram(fields);
}

constexpr std::uint8_t kData = 0x18, kSyn = 0x02, kSynAck = 0x12, kAck = 0x10, kFinAck = 0x11;

Item up(std::int64_t ms, Peer p, Bytes payload, std::uint8_t flags = kData) {
    return {ms, datagram(p.address, p.port, kServer, kPort, std::move(payload), flags),
            Counted::Received};
}
Item down(std::int64_t ms, Peer p, Bytes payload, std::uint8_t flags = kData) {
    return {ms, datagram(kServer, kPort, p.address, p.port, std::move(payload), flags),
            Counted::Sent};
}

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes state(std::uint32_t id) {
    FlightStateA s;
    s.objectId = id;
    s.layoutVersion = 5;
    return writeFlightStateA(s);
}

// テスト in Shift-JIS.
const std::string kTestSjis = "\x83\x65\x83\x58\x83\x67";

// Two players log in, join, fly, chat and leave; a third sends a damaged segment, and some
// traffic of another service passes by.
std::vector<Item> scenario() {
    Item badChecksum = up(2600, kCharlie, writeLogin(Login{UserName("charlie"), 1u}));
    badChecksum.datagram[20 + test::kTcpChecksumOffset] ^= 0x5A;
    return {
        up(100, kAlpha, {}, kSyn),
        down(200, kAlpha, {}, kSynAck),
        up(300, kAlpha, {}, kAck),
        up(400, kAlpha, writeLogin(Login{UserName("alpha"), 20080220u})),
        down(500, kAlpha, concat({writeFieldName(FieldName{"FIELD"}), writeType16()})),
        up(1200, kAlpha, writeJoin(Join{0, ItemName("F-15C"), ItemName("RW01")})),
        up(1300, kBravo, writeLogin(Login{UserName("bravo"), 20080220u})),
        up(1400, kBravo, writeJoin(Join{1, ItemName(kTestSjis), ItemName("RW19")})),
        {1500, datagram({10, 88, 0, 9}, 5000, kServer, 22, Bytes(100, 1), kData), Counted::No},
        up(2000, kAlpha, state(1)),
        up(2050, kBravo, state(2)),
        down(2100, kAlpha, state(2)),
        up(2500, kAlpha, writeChat(Chat{"(alpha)hello"})),
        badChecksum,
        up(2700, kBravo, writeChat(Chat{"plain text"})),
        down(2800, kBravo, writeChat(Chat{"(alpha)hello"})),
        up(3100, kBravo, writeLeave(Leave{2})),
        down(3200, kBravo, {}, kFinAck),
        up(4000, kAlpha, {}, kFinAck),
    };
}

// 2008-02-20 13:05:00 UTC; the program runs with TZ=UTC.
std::int64_t startSeconds() {
    std::tm tm{};
    tm.tm_year = 2008 - 1900;
    tm.tm_mon = 1;
    tm.tm_mday = 20;
    tm.tm_hour = 13;
    tm.tm_min = 5;
    return static_cast<std::int64_t>(timegm(&tm));
}

bool writeCapture(const std::filesystem::path& file, const std::vector<Item>& items) {
    std::vector<test::Frame> frames;
    for (const Item& item : items) {
        const std::int64_t micros = startSeconds() * 1000000 + item.ms * 1000;
        frames.push_back({test::inEthernet(item.datagram), micros / 1000000, micros % 1000000});
    }
    return test::writePcap(file, 1 /* Ethernet */, frames);
}

std::string rate(double bytesPerMs) {
    char text[32];
    std::snprintf(text, sizeof text, "%3.1f", bytesPerMs);
    return text;
}

// The status lines the replay must print: a tick when a datagram's time passes a whole second
// (before that datagram is handled), rates since the previous tick (the first from the first
// datagram), and the final one at the last datagram's time.
std::vector<std::string> expectedStatus(const std::vector<Item>& items,
                                        const std::vector<std::pair<int, int>>& flyingOnline) {
    std::vector<std::string> lines;
    std::int64_t previousMs = items.front().ms;
    std::uint64_t sent = 0, received = 0;
    std::size_t tick = 0;
    auto emit = [&](std::int64_t atMs) {
        const double elapsed = static_cast<double>(atMs - previousMs);
        const double up = elapsed > 0 ? static_cast<double>(sent) / elapsed : 0.0;
        const double down = elapsed > 0 ? static_cast<double>(received) / elapsed : 0.0;
        lines.push_back("STATUS\tFLYING " + std::to_string(flyingOnline[tick].first) + " ONLINE " +
                        std::to_string(flyingOnline[tick].second) + "   UP " + rate(up) +
                        "kB/s DOWN " + rate(down) + "kB/s");
        ++tick;
        previousMs = atMs;
        sent = received = 0;
    };
    std::int64_t second = items.front().ms / 1000;
    for (const Item& item : items) {
        if (item.ms / 1000 > second) {
            second = item.ms / 1000;
            emit(second * 1000);
        }
        const std::uint64_t bytes = item.datagram.size() + 14;
        if (item.counted == Counted::Received)
            received += bytes;
        else if (item.counted == Counted::Sent)
            sent += bytes;
    }
    emit(items.back().ms);
    return lines;
}

struct ReplayRun {
    int status = -1;
    std::string out;
    std::string err;
};

struct AvmoniReplayTest : ::testing::Test {
    test::TempFolder dir;

    // A working folder with the settings, the pack list and nothing else.
    std::filesystem::path workingFolder(const std::string& name) {
        const auto folder = dir / name;
        std::filesystem::create_directories(folder);
        test::writeBytes(folder / "Avmoni.ini", "[ProgramData]\r\nChatLog=1\r\n");
        test::writeBytes(folder / "Packlist.txt", "\r\nPack=jets\r\nF-15C\r\n");
        return folder;
    }

    ReplayRun replay(const std::filesystem::path& folder, const std::filesystem::path& capture,
                     std::vector<std::string> extra = {}) {
        ChildSpec setup;
        setup.argv = {AVMONI_BINARY,    "--headless",      "--replay",
                      capture.string(), "--local-address", "10.88.0.1"};
        setup.argv.insert(setup.argv.end(), extra.begin(), extra.end());
        setup.workingFolder = folder;
        setup.environment = {{"TZ", "UTC"}, {"HOME", folder.string()}};
        setup.stdoutFile = folder / "stdout.txt";
        setup.stderrFile = folder / "stderr.txt";
        ReplayRun run;
        run.status = test::runChild(setup).value_or(-1);
        run.out = readFile(setup.stdoutFile);
        run.err = readFile(setup.stderrFile);
        return run;
    }
};

const std::vector<std::pair<int, int>> kFlyingOnline = {{0, 1}, {0, 2}, {2, 2}, {1, 1}, {0, 0}};

TEST_F(AvmoniReplayTest, PrintsEventsChatAndStatusInCaptureTimeAndLogsThem) {
    const auto items = scenario();
    const auto capture = dir / "game.pcap";
    ASSERT_TRUE(writeCapture(capture, items));
    const auto folder = workingFolder("run");

    const ReplayRun run = replay(folder, capture);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");

    const auto status = expectedStatus(items, kFlyingOnline);
    ASSERT_EQ(status.size(), 5u);
    const std::vector<std::string> expected = {
        "EVENT\tLOGIN\t13:05:00\talpha\t10.88.0.2\t40001\t\tLOGIN\t\t",
        status[0],
        "EVENT\tJOIN\t13:05:01\talpha\t10.88.0.2\t40001\t1\tF-15C\tjets\tRW01",
        "EVENT\tLOGIN\t13:05:01\tbravo\t10.88.0.3\t40002\t\tLOGIN\t\t",
        "EVENT\tJOIN\t13:05:01\tbravo\t10.88.0.3\t40002\t2\tテスト\t\tRW19",
        status[1],
        "CHAT\t(alpha)hello",
        "CHAT\tplain text",
        status[2],
        "EVENT\tLOGOUT\t13:05:03\tbravo\t10.88.0.3\t40002\t\tLOGOUT\t\t",
        status[3],
        "EVENT\tLOGOUT\t13:05:04\talpha\t10.88.0.2\t40001\t\tLOGOUT\t\t",
        "STATUS\tFLYING 0 ONLINE 0   UP 0.0kB/s DOWN 0.0kB/s",
    };
    EXPECT_THAT(splitLines(run.out), ElementsAreArray(expected));
    EXPECT_EQ(status[4], expected.back());

    // The join with a Shift-JIS aircraft is shown but not logged.
    EXPECT_THAT(splitLines(readFile(folder / "Log" / "avlog20080220.txt")),
                ElementsAreArray({
                    "13:05:00\t10.88.0.2\talpha\tLOGIN\r",
                    "13:05:01\t10.88.0.2\talpha\tJOIN\t1\tF-15C\tRW01\tjets\r",
                    "13:05:01\t10.88.0.3\tbravo\tLOGIN\r",
                    "13:05:03\t10.88.0.3\tbravo\tLOGOUT\r",
                    "13:05:04\t10.88.0.2\talpha\tLOGOUT\r",
                }));
    // Only players' lines reach the chat log.
    EXPECT_EQ(readFile(folder / "Log" / "chat20080220.txt"), "[13:05:02] (alpha)hello\r\n");
}

// A client that packs its login and join into segments cut anywhere: a segment's end falls
// inside the login and another inside the join, and both are still logged.
TEST_F(AvmoniReplayTest, LoginAndJoinCutAcrossSegmentsAreBothLogged) {
    const Bytes frames = concat({writeLogin(Login{UserName("alpha"), 20080220u}),
                                 writeJoin(Join{0, ItemName("F-15C"), ItemName("RW01")})});
    const auto part = [&](std::size_t from, std::size_t to) {
        return Bytes(frames.begin() + static_cast<std::ptrdiff_t>(from),
                     frames.begin() + static_cast<std::ptrdiff_t>(to));
    };
    const std::size_t loginSize = writeLogin(Login{UserName("alpha"), 20080220u}).size();
    const std::vector<Item> items = {
        up(100, kAlpha, part(0, 7)),
        up(150, kAlpha, part(7, loginSize + 30)),
        up(200, kAlpha, part(loginSize + 30, frames.size())),
        up(1000, kAlpha, {}, kFinAck),
    };
    const auto capture = dir / "cut-frames.pcap";
    ASSERT_TRUE(writeCapture(capture, items));
    const auto folder = workingFolder("cut-frames");

    const ReplayRun run = replay(folder, capture);
    ASSERT_EQ(run.status, 0) << run.err;
    const auto status = expectedStatus(items, {{0, 1}, {0, 0}});
    EXPECT_THAT(
        splitLines(run.out),
        ElementsAreArray({
            std::string("EVENT\tLOGIN\t13:05:00\talpha\t10.88.0.2\t40001\t\tLOGIN\t\t"),
            std::string("EVENT\tJOIN\t13:05:00\talpha\t10.88.0.2\t40001\t1\tF-15C\tjets\tRW01"),
            status[0],
            std::string("EVENT\tLOGOUT\t13:05:01\talpha\t10.88.0.2\t40001\t\tLOGOUT\t\t"),
            status[1],
        }));
    EXPECT_THAT(splitLines(readFile(folder / "Log" / "avlog20080220.txt")),
                ElementsAreArray({
                    "13:05:00\t10.88.0.2\talpha\tLOGIN\r",
                    "13:05:00\t10.88.0.2\talpha\tJOIN\t1\tF-15C\tRW01\tjets\r",
                    "13:05:01\t10.88.0.2\talpha\tLOGOUT\r",
                }));
}

TEST_F(AvmoniReplayTest, TwoReplaysGiveByteIdenticalLogsAndOutput) {
    const auto capture = dir / "game.pcap";
    ASSERT_TRUE(writeCapture(capture, scenario()));
    const auto first = workingFolder("first");
    const auto second = workingFolder("second");
    const ReplayRun a = replay(first, capture);
    const ReplayRun b = replay(second, capture);
    ASSERT_EQ(a.status, 0);
    ASSERT_EQ(b.status, 0);
    EXPECT_EQ(a.out, b.out);
    const std::string log = readFile(first / "Log" / "avlog20080220.txt");
    EXPECT_FALSE(log.empty());
    EXPECT_EQ(log, readFile(second / "Log" / "avlog20080220.txt"));
}

TEST_F(AvmoniReplayTest, PcapngGivesTheSameOutputAsPcap) {
    const auto items = scenario();
    const auto pcap = dir / "game.pcap";
    ASSERT_TRUE(writeCapture(pcap, items));
    test::PcapngBuilder builder(1);
    for (const Item& item : items)
        builder.packet(test::inEthernet(item.datagram),
                       static_cast<std::uint64_t>(startSeconds() * 1000000 + item.ms * 1000));
    const auto pcapng = dir / "game.pcapng";
    ASSERT_TRUE(builder.write(pcapng));

    const ReplayRun a = replay(workingFolder("pcap"), pcap);
    const ReplayRun b = replay(workingFolder("pcapng"), pcapng);
    ASSERT_EQ(b.status, 0) << b.err;
    EXPECT_EQ(a.out, b.out);
}

TEST_F(AvmoniReplayTest, ExitAfterEndsTheReplayInCaptureTime) {
    const auto capture = dir / "game.pcap";
    ASSERT_TRUE(writeCapture(capture, scenario()));
    const auto folder = workingFolder("part");
    const ReplayRun run = replay(folder, capture, {"--exit-after", "2"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto lines = splitLines(run.out);
    // The first two seconds: both logins and joins and one tick; then the final status.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[4].substr(0, 10), "EVENT\tJOIN");
    EXPECT_EQ(lines[5].substr(0, 25), "STATUS\tFLYING 0 ONLINE 2 ");
    EXPECT_EQ(splitLines(readFile(folder / "Log" / "avlog20080220.txt")).size(), 3u);
}

TEST_F(AvmoniReplayTest, UnreadableCaptureIsAnErrorWithStatusTwo) {
    const auto notCapture = dir / "notes.txt";
    test::writeBytes(notCapture, "this is not a capture file\n");
    for (const auto& file : {notCapture, dir / "missing.pcap"}) {
        const auto folder = workingFolder("unreadable");
        const ReplayRun run = replay(folder, file);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("Avmoni: cannot read capture file " + file.string()),
                  std::string::npos)
            << run.err;
    }
}

TEST_F(AvmoniReplayTest, CaptureThatBreaksOffKeepsWhatCameBefore) {
    const auto items = scenario();
    const auto capture = dir / "cut.pcap";
    ASSERT_TRUE(writeCapture(capture, items));
    std::string bytes = readFile(capture);
    // Cut the last record in the middle of its datagram.
    bytes.resize(bytes.size() - items.back().datagram.size() / 2);
    test::writeBytes(capture, bytes);

    const auto folder = workingFolder("cut");
    const ReplayRun run = replay(folder, capture);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("breaks off"), std::string::npos) << run.err;
    const auto lines = splitLines(run.out);
    ASSERT_FALSE(lines.empty());
    // Alpha's logout was in the lost record: the final status still counts it online.
    EXPECT_EQ(lines.back().substr(0, 25), "STATUS\tFLYING 1 ONLINE 1 ");
    EXPECT_EQ(splitLines(readFile(folder / "Log" / "avlog20080220.txt")).size(), 4u);
}

} // namespace
} // namespace av

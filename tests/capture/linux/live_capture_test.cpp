// Live capture on test hosts: a server host and a client host joined by a switch, the capture
// started inside the server host.

#include "capture/adapter/system_addresses.h"
#include "capture/core/captured_segment.h"
#include "capture/core/checksum.h"
#include "capture/core/local_addresses.h"
#include "capture/core/raw_address.h"
#include "capture/pcap/capture_start.h"
#include "capture/pcap/cpacketcap.h"
#include "common/clock.h"
#include "common/error_log.h"
#include "common/text_file.h"
#include "tests/capture/linux/peers.h"
#include "tests/capture/linux/without_capability.h"
#include "tests/capture/recording_sink.h"
#include "tests/common/temp_folder.h"
#include "tests/support/linux/netns_scope.h"
#include "tests/support/linux/test_hosts.h"
#include "tests/support/qt_wait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>

namespace av {
namespace {

using test::Bytes;
using test::pattern;
using test::RecordingSink;
using test::waitFor;

constexpr std::uint16_t kGamePort = 7915;
const std::uint32_t kServer = rawAddress(10, 88, 0, 1);
const std::uint32_t kClient = rawAddress(10, 88, 0, 2);

std::int64_t nowMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// One direction of a TCP connection rebuilt from captured segments by sequence number, so
// that retransmissions and reordering do no harm. nullopt while bytes are missing.
std::optional<Bytes> streamFrom(const std::vector<test::Delivered>& captured, std::uint32_t from,
                                std::size_t expectedSize) {
    std::optional<std::uint32_t> firstByte;
    for (const auto& d : captured) {
        const auto s = parseSegment(d.bytes);
        if (s && s->protocol == kIpProtocolTcp && s->sourceAddress == from && (s->flags & kTcpSyn))
            firstByte = loadU32Be(d.bytes.data() + s->tcpHeaderStart + 4) + 1;
    }
    if (!firstByte)
        return std::nullopt;
    Bytes stream(expectedSize);
    std::vector<bool> seen(expectedSize, false);
    for (const auto& d : captured) {
        const auto s = parseSegment(d.bytes);
        if (!s || s->protocol != kIpProtocolTcp || s->sourceAddress != from)
            continue;
        const ByteView payload = segmentPayload(d.bytes, *s);
        const std::uint32_t offset = loadU32Be(d.bytes.data() + s->tcpHeaderStart + 4) - *firstByte;
        if (payload.empty())
            continue;
        if (offset + payload.size() > expectedSize)
            return std::nullopt; // more than was sent: the test fails on the comparison
        for (std::size_t i = 0; i < payload.size(); ++i) {
            stream[offset + i] = payload[i];
            seen[offset + i] = true;
        }
    }
    for (bool b : seen) {
        if (!b)
            return std::nullopt;
    }
    return stream;
}

Bytes joined(const std::vector<Bytes>& writes) {
    Bytes all;
    for (const Bytes& w : writes)
        all.insert(all.end(), w.begin(), w.end());
    return all;
}

// "yy/mm/dd hh:mm:ss " at the start of an error-log line.
bool startsWithStamp(const std::string& line) {
    const std::string shape = "00/00/00 00:00:00 ";
    if (line.size() < shape.size())
        return false;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const bool digit = line[i] >= '0' && line[i] <= '9';
        if (shape[i] == '0' ? !digit : line[i] != shape[i])
            return false;
    }
    return true;
}

std::vector<std::string> lines(const std::filesystem::path& file) {
    std::vector<std::string> result;
    LineReader reader(file, 4096);
    std::string line;
    while (reader.next(line))
        result.push_back(line);
    return result;
}

class LiveCapture : public ::testing::Test {
protected:
    virtual test::TestHostsOptions hostOptions() const { return {}; }

    void SetUp() override {
        if (const std::string why = test::TestHosts::unavailableReason(); !why.empty())
            GTEST_SKIP() << why;
        test::qtApp();
        hosts_ = std::make_unique<test::TestHosts>(std::vector<std::string>{"server", "client"},
                                                   hostOptions());
        ASSERT_TRUE(hosts_->ok()) << "test hosts could not be made";
        inServer_ = std::make_unique<test::NetnsScope>(hosts_->name("server"));
        ASSERT_TRUE(inServer_->ok());
    }

    void TearDown() override {
        capture_.stop();
        inServer_.reset();
        hosts_.reset();
    }

    const std::string& serverHost() const { return hosts_->name("server"); }
    const std::string& clientHost() const { return hosts_->name("client"); }
    const std::string& serverAddress() const { return hosts_->address("server"); }

    // Sends the payloads from the client host and waits until the sink holds `count` UDP
    // datagrams to the game port.
    bool sendAndAwait(const std::vector<Bytes>& payloads, RecordingSink& sink, std::size_t count) {
        if (!test::sendUdp(clientHost(), serverAddress(), kGamePort, payloads))
            return false;
        return waitFor([&] { return udpCount(sink) >= count; });
    }

    static std::size_t udpCount(const RecordingSink& sink) {
        std::size_t n = 0;
        for (const auto& d : sink.received)
            n += d.bytes.size() > 9 && d.bytes[9] == 17 ? 1 : 0;
        return n;
    }

    std::unique_ptr<test::TestHosts> hosts_;
    std::unique_ptr<test::NetnsScope> inServer_;
    CPacketcap capture_;
};

TEST_F(LiveCapture, DeliversATcpExchangeByteForByteInBothDirections) {
    RecordingSink sink;
    ASSERT_EQ(capture_.start(0, sink), CaptureCode::Capturing);
    EXPECT_TRUE(capture_.capturing());
    EXPECT_EQ(capture_.address(), kServer);
    const std::int64_t before = nowMicros();

    test::TcpExchange exchange;
    // Game-sized frames, then one large write.
    exchange.clientWrites = {pattern(24, 1), pattern(96, 2), pattern(200, 3), pattern(20480, 4),
                             pattern(13, 5)};
    exchange.serverWrites = {pattern(40, 6), pattern(20480, 7), pattern(1, 8), pattern(1448, 9)};
    test::runTcpExchange(serverHost(), serverAddress(), kGamePort, clientHost(), exchange);
    ASSERT_EQ(exchange.failure, "");
    const Bytes toServer = joined(exchange.clientWrites);
    const Bytes toClient = joined(exchange.serverWrites);
    ASSERT_EQ(exchange.receivedByServer, toServer);
    ASSERT_EQ(exchange.receivedByClient, toClient);

    std::optional<Bytes> seenToServer;
    std::optional<Bytes> seenToClient;
    waitFor([&] {
        seenToServer = streamFrom(sink.received, kClient, toServer.size());
        seenToClient = streamFrom(sink.received, kServer, toClient.size());
        return seenToServer && seenToClient;
    });
    const std::int64_t after = nowMicros();
    ASSERT_TRUE(seenToServer.has_value()) << "client to server stream incomplete";
    ASSERT_TRUE(seenToClient.has_value()) << "server to client stream incomplete";
    EXPECT_EQ(*seenToServer, toServer);
    EXPECT_EQ(*seenToClient, toClient);

    // The test hosts send real checksums, so every captured segment passes both tests; and
    // every datagram carries a capture time from this run.
    for (const auto& d : sink.received) {
        const auto s = parseSegment(d.bytes);
        ASSERT_TRUE(s.has_value());
        EXPECT_TRUE(ipHeaderChecksumOk(d.bytes, *s));
        EXPECT_TRUE(tcpChecksumOk(d.bytes, *s));
        EXPECT_TRUE((s->sourceAddress == kServer && s->destinationAddress == kClient) ||
                    (s->sourceAddress == kClient && s->destinationAddress == kServer));
        EXPECT_GE(d.micros, before - 1000000);
        EXPECT_LE(d.micros, after + 1000000);
    }

    const auto stats = capture_.stats();
    ASSERT_TRUE(stats.has_value());
    EXPECT_GE(stats->received, sink.received.size());
    EXPECT_EQ(stats->dropped, 0u);
}

TEST_F(LiveCapture, InterfaceTableListsTheHostAddressBeforeLoopback) {
    std::uint32_t list[4] = {9, 9, 9, 9};
    EXPECT_EQ(interfaceAddresses(list), 2);
    EXPECT_EQ(list[0], kServer);
    EXPECT_EQ(list[1], rawAddress(127, 0, 0, 1));
    EXPECT_EQ(list[2], 9u) << "rows past the table's end are left alone";

    std::uint32_t one[1] = {0};
    EXPECT_EQ(interfaceAddresses(std::span<std::uint32_t>(one, 1)), 2) << "copies at most max";
    EXPECT_EQ(one[0], kServer);
    EXPECT_EQ(interfaceAddresses({}), 2);
}

TEST_F(LiveCapture, LocalAddressListFallsBackToTheHostsInterfaces) {
    const test::TempFolder folder;
    const auto log = folder / kErrorLogFileName;
    const SystemClock clock;
    LocalAddressList list{};
    ASSERT_TRUE(loadLocalAddresses(list, ErrorLog(log, clock)));
    EXPECT_NE(list[0], 0u);
    const auto resolved = resolveHostName();
    if (std::none_of(resolved.begin(), resolved.end(),
                     [](std::uint32_t a) { return addressOctets(a)[0] != 127; })) {
        EXPECT_EQ(list, (LocalAddressList{kServer, 0, 0, 0}));
    }
    EXPECT_FALSE(std::filesystem::exists(log));
}

struct FailureCase {
    std::string name;
    int interfaceNumber;
    CaptureCode code;
    std::string logText;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class LiveCaptureFailure : public LiveCapture, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(LiveCaptureFailure, GivesItsCodeAndOneErrorLogLine) {
    const FailureCase& c = GetParam();
    const test::TempFolder folder;
    const auto log = folder / kErrorLogFileName;
    const SystemClock clock;
    RecordingSink sink;
    EXPECT_EQ(startCapture(capture_, c.interfaceNumber, sink, ErrorLog(log, clock)), c.code);
    EXPECT_FALSE(capture_.capturing());
    EXPECT_FALSE(capture_.stats().has_value());
    const auto written = lines(log);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_TRUE(startsWithStamp(written[0])) << written[0];
    EXPECT_EQ(written[0].substr(18), c.logText);
    capture_.stop(); // nothing to stop: no effect
    EXPECT_FALSE(capture_.capturing());
}

INSTANTIATE_TEST_SUITE_P(
    Codes, LiveCaptureFailure,
    ::testing::Values(FailureCase{"PastTheTable", 2, CaptureCode::OutOfTable,
                                  "Error at start capture. Set out of IPtable range."},
                      FailureCase{"FarPastTheTable", 1000, CaptureCode::OutOfTable,
                                  "Error at start capture. Set out of IPtable range."},
                      FailureCase{"Negative", -1, CaptureCode::OutOfTable,
                                  "Error at start capture. Set out of IPtable range."},
                      FailureCase{"Loopback", 1, CaptureCode::Loopback,
                                  "Error at start capture. Set loopback address."}),
    [](const auto& info) { return info.param.name; });

TEST_F(LiveCapture, WithoutTheRightToCaptureTheCodeIs1) {
    const test::TempFolder folder;
    const auto log = folder / kErrorLogFileName;
    const SystemClock clock;
    RecordingSink sink;
    {
        test::WithoutCapability noRaw(CAP_NET_RAW);
        ASSERT_TRUE(noRaw.ok());
        EXPECT_EQ(startCapture(capture_, 0, sink, ErrorLog(log, clock)), CaptureCode::FailSocket);
    }
    EXPECT_FALSE(capture_.capturing());
    capture_.stop();
    const auto written = lines(log);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].substr(18), "Error at start capture. Fail socket.");

    // With the right back, the same object starts.
    EXPECT_EQ(capture_.start(0, sink), CaptureCode::Capturing);
}

TEST_F(LiveCapture, StopThenStartAgainDelivers) {
    RecordingSink first;
    ASSERT_EQ(capture_.start(0, first), CaptureCode::Capturing);
    ASSERT_TRUE(sendAndAwait({pattern(30, 1)}, first, 1));
    capture_.stop();
    EXPECT_FALSE(capture_.capturing());
    EXPECT_EQ(capture_.address(), 0u);

    RecordingSink second;
    ASSERT_EQ(capture_.start(0, second), CaptureCode::Capturing);
    // Starting while capturing stops the running capture first.
    ASSERT_EQ(capture_.start(0, second), CaptureCode::Capturing);
    ASSERT_TRUE(sendAndAwait({pattern(31, 2)}, second, 1));
    EXPECT_EQ(udpCount(first), 1u) << "the first owner hears nothing after the stop";
    EXPECT_EQ(udpCount(second), 1u);
}

TEST_F(LiveCapture, StopFromInsideADeliveryEndsTheDeliveries) {
    RecordingSink sink;
    sink.afterEach = [&] { capture_.stop(); };
    ASSERT_EQ(capture_.start(0, sink), CaptureCode::Capturing);
    // Twenty datagrams in one burst land in the same block of the ring.
    std::vector<Bytes> burst;
    for (int i = 0; i < 20; ++i)
        burst.push_back(pattern(50, static_cast<std::uint8_t>(i)));
    ASSERT_TRUE(test::sendUdp(clientHost(), serverAddress(), kGamePort, burst));
    ASSERT_TRUE(waitFor([&] { return !sink.received.empty(); }));
    test::runEventsFor(std::chrono::milliseconds(200));
    EXPECT_EQ(sink.received.size(), 1u);
    EXPECT_FALSE(capture_.capturing());

    // And the object is fit for a new start.
    RecordingSink next;
    ASSERT_EQ(capture_.start(0, next), CaptureCode::Capturing);
    ASSERT_TRUE(sendAndAwait({pattern(50, 99)}, next, 1));
}

TEST_F(LiveCapture, GoesOnAfterTheInterfaceWasDownForAWhile) {
    RecordingSink sink;
    ASSERT_EQ(capture_.start(0, sink), CaptureCode::Capturing);
    ASSERT_TRUE(sendAndAwait({pattern(30, 1)}, sink, 1));
    const std::string link = "ip -n " + serverHost() + " link set eth0 ";
    ASSERT_EQ(std::system((link + "down").c_str()), 0);
    test::runEventsFor(std::chrono::milliseconds(200));
    ASSERT_EQ(std::system((link + "up").c_str()), 0);
    EXPECT_TRUE(capture_.capturing());
    // A datagram sent before the link has its carrier again is dropped by the kernel, not
    // missed by the capture: on a busy machine that takes a moment.
    for (const std::string& host : {serverHost(), clientHost()}) {
        const std::string carrier = "ip -n " + host + " link show eth0 | grep -q LOWER_UP";
        ASSERT_TRUE(waitFor([&] { return std::system(carrier.c_str()) == 0; })) << host;
    }
    EXPECT_TRUE(sendAndAwait({pattern(30, 2)}, sink, 2));
}

class LiveCaptureLargeFrames : public LiveCapture {
protected:
    test::TestHostsOptions hostOptions() const override { return {0, 65535}; }
};

TEST_F(LiveCaptureLargeFrames, DeliversTheLargestDatagramWhole) {
    RecordingSink sink;
    ASSERT_EQ(capture_.start(0, sink), CaptureCode::Capturing);
    // 65507 bytes of UDP payload make a datagram of exactly 65535 bytes, one frame on
    // interfaces of this size.
    const Bytes payload = pattern(65507, 3);
    ASSERT_TRUE(sendAndAwait({payload, pattern(4000, 4)}, sink, 2));
    std::vector<const test::Delivered*> udp;
    for (const auto& d : sink.received) {
        if (d.bytes[9] == 17)
            udp.push_back(&d);
    }
    ASSERT_EQ(udp.size(), 2u);
    ASSERT_EQ(udp[0]->bytes.size(), 65535u);
    EXPECT_EQ(Bytes(udp[0]->bytes.begin() + 28, udp[0]->bytes.end()), payload);
    EXPECT_EQ(udp[1]->bytes.size(), 4028u);
}

} // namespace
} // namespace av

/*
 * Exercises PcapReplay through files in a temporary folder: the tests write a capture, open it and
 * drain it with replayAll into a RecordingSink. The sink must receive only the IPv4 datagrams,
 * without their link header and with timestamps in microseconds. Expected bytes and times are
 * those handed to the writer, so a change to a test's input needs the same change in its checks.
 * Other tests cover files that cannot be opened, a file cut short and reuse of one object.
 */
#include "capture/core/pcap_replay.h"

#include "tests/capture/ipv4_bytes.h"
#include "tests/capture/recording_sink.h"
#include "tests/common/temp_folder.h"
#include "tests/support/pcap/pcap_writer.h"

#include <gtest/gtest.h>

namespace av {
namespace {

using test::concat;
using test::ethernetHeader;
using test::Frame;
using test::ipv4Bytes;
using test::RecordingSink;

// Delivers until the end or a failure; returns the last step.
ReplayStep replayAll(PcapReplay& replay, RecordingSink& sink) {
    // The bound keeps a replay that never ends from hanging the test. Running out of turns returns
    // Delivered, which fails a caller expecting End or Failed.
    for (int i = 0; i < 1000; ++i) {
        const ReplayStep step = replay.deliverNext(sink);
        if (step != ReplayStep::Delivered)
            return step;
    }
    return ReplayStep::Delivered;
}

// 0x0800 is the EtherType of IPv4; other values in these tests mark frames the replay has to skip.
std::vector<std::uint8_t> ethernet(const std::vector<std::uint8_t>& datagram) {
    return concat(ethernetHeader({0x0800}), datagram);
}

TEST(PcapReplay, DeliversTheDatagramsOfALibpcapFileWithTheirTimestamps) {
    const test::TempFolder folder;
    const auto first = ipv4Bytes(60, 6, 1);
    const auto second = ipv4Bytes(1500, 6, 2);
    // An ARP frame between the two datagrams: three records are written, but only two deliveries
    // are expected.
    const auto arp = concat(ethernetHeader({0x0806}), std::vector<std::uint8_t>(28, 1));
    ASSERT_TRUE(test::writePcap(folder / "a.pcap", DLT_EN10MB,
                                {{ethernet(first), 1203498303, 5},
                                 {arp, 1203498303, 6},
                                 {ethernet(second), 1203498304, 999999}}));

    PcapReplay replay;
    ASSERT_TRUE(replay.open(folder / "a.pcap")) << replay.error();
    RecordingSink sink;
    EXPECT_EQ(replayAll(replay, sink), ReplayStep::End);
    ASSERT_EQ(sink.received.size(), 2u);
    EXPECT_EQ(sink.received[0].bytes, first);
    EXPECT_EQ(sink.received[0].micros, 1203498303000005);
    EXPECT_EQ(sink.received[1].bytes, second);
    EXPECT_EQ(sink.received[1].micros, 1203498304999999);
    // Asking again after the end must give End again, not a failure or a repeated frame.
    EXPECT_EQ(replay.deliverNext(sink), ReplayStep::End);
}

TEST(PcapReplay, ScalesNanosecondTimestampsToMicroseconds) {
    const test::TempFolder folder;
    ASSERT_TRUE(test::writePcap(folder / "n.pcap", DLT_RAW,
                                {{ipv4Bytes(40), 1700000000, 123456789}}, true));
    PcapReplay replay;
    ASSERT_TRUE(replay.open(folder / "n.pcap")) << replay.error();
    RecordingSink sink;
    EXPECT_EQ(replayAll(replay, sink), ReplayStep::End);
    ASSERT_EQ(sink.received.size(), 1u);
    // 123456789 ns becomes 123456 µs: the last 789 ns are dropped, where rounding would give
    // 123457.
    EXPECT_EQ(sink.received[0].micros, 1700000000123456);
}

TEST(PcapReplay, ReadsPcapngFiles) {
    const test::TempFolder folder;
    const auto datagram = ipv4Bytes(100, 6, 3);
    test::PcapngBuilder file(DLT_EN10MB);
    // An IPv6 frame comes first, so the replay must pass over it and still deliver the datagram
    // behind it.
    file.packet(concat(ethernetHeader({0x86DD}), std::vector<std::uint8_t>(40, 0x60)), 1);
    file.packet(ethernet(datagram), 1203498303000005);
    ASSERT_TRUE(file.write(folder / "a.pcapng"));

    PcapReplay replay;
    ASSERT_TRUE(replay.open(folder / "a.pcapng")) << replay.error();
    RecordingSink sink;
    EXPECT_EQ(replayAll(replay, sink), ReplayStep::End);
    ASSERT_EQ(sink.received.size(), 1u);
    EXPECT_EQ(sink.received[0].bytes, datagram);
    EXPECT_EQ(sink.received[0].micros, 1203498303000005);
}

TEST(PcapReplay, DeliversDatagramsLongerThan3000BytesWhole) {
    const test::TempFolder folder;
    const auto coalesced = ipv4Bytes(20000, 6, 4);
    // 65535 is the largest total length an IPv4 header can state. With 14 bytes of Ethernet header
    // the frame has 65549 bytes, more than a 64 KiB buffer holds.
    const auto largest = ipv4Bytes(65535, 6, 5);
    ASSERT_TRUE(test::writePcap(folder / "b.pcap", DLT_EN10MB,
                                {{ethernet(coalesced), 1, 0}, {ethernet(largest), 2, 0}}));
    PcapReplay replay;
    ASSERT_TRUE(replay.open(folder / "b.pcap")) << replay.error();
    RecordingSink sink;
    EXPECT_EQ(replayAll(replay, sink), ReplayStep::End);
    ASSERT_EQ(sink.received.size(), 2u);
    EXPECT_EQ(sink.received[0].bytes, coalesced);
    EXPECT_EQ(sink.received[1].bytes, largest);
}

TEST(PcapReplay, AFileThatCannotBeReadIsReported) {
    const test::TempFolder folder;
    {
        // The inner block closes the stream, so the text is in the file before the replay opens
        // it.
        std::ofstream text(folder / "notes.txt");
        text << "this is not a capture file, just some words in it\n";
    }
    // Three different causes: no such file, a file of another format, and a directory.
    for (const auto& path : {folder / "missing.pcap", folder / "notes.txt", folder.path()}) {
        PcapReplay replay;
        EXPECT_FALSE(replay.open(path)) << path;
        EXPECT_FALSE(replay.error().empty()) << path;
        EXPECT_FALSE(replay.isOpen());
        RecordingSink sink;
        // Without an open file the step is End, not Failed, so a caller learns of the problem only
        // from open() and error().
        EXPECT_EQ(replay.deliverNext(sink), ReplayStep::End);
        EXPECT_TRUE(sink.received.empty());
    }
}

TEST(PcapReplay, ACutFileDeliversWhatIsWholeThenFails) {
    const test::TempFolder folder;
    const auto whole = ipv4Bytes(200, 6, 6);
    ASSERT_TRUE(
        test::writePcap(folder / "c.pcap", DLT_RAW, {{whole, 1, 0}, {ipv4Bytes(200), 2, 0}}));
    // Takes 50 bytes off the second datagram, leaving 150 of the 200 its record header announces.
    // The first record is untouched, so it must arrive before the failure.
    std::filesystem::resize_file(folder / "c.pcap",
                                 std::filesystem::file_size(folder / "c.pcap") - 50);

    PcapReplay replay;
    ASSERT_TRUE(replay.open(folder / "c.pcap")) << replay.error();
    RecordingSink sink;
    EXPECT_EQ(replayAll(replay, sink), ReplayStep::Failed);
    EXPECT_FALSE(replay.error().empty());
    ASSERT_EQ(sink.received.size(), 1u);
    EXPECT_EQ(sink.received[0].bytes, whole);
}

TEST(PcapReplay, OpeningAnotherFileStartsOver) {
    const test::TempFolder folder;
    const auto datagram = ipv4Bytes(64);
    ASSERT_TRUE(test::writePcap(folder / "r.pcap", DLT_RAW, {{datagram, 7, 0}}));
    PcapReplay replay;
    RecordingSink sink;
    ASSERT_TRUE(replay.open(folder / "r.pcap"));
    EXPECT_EQ(replayAll(replay, sink), ReplayStep::End);
    // Opens the same file again on the same object after it reached its end. Had the old position
    // or end state survived, the second pass would add nothing; the sink keeps both passes, hence
    // 2.
    ASSERT_TRUE(replay.open(folder / "r.pcap"));
    EXPECT_EQ(replayAll(replay, sink), ReplayStep::End);
    EXPECT_EQ(sink.received.size(), 2u);
}

} // namespace
} // namespace av

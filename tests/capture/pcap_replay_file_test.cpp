// The offline replay from files on disk, on every platform: the paths the system gives (a
// name outside ASCII included), the words for a file that cannot be opened, and the
// datagrams with their timestamps. (The files of tests/capture/pcap/ are libpcap's own.)

#include "capture/core/pcap_replay.h"

#include "tests/capture/capture_file_bytes.h"
#include "tests/capture/ipv4_bytes.h"
#include "tests/capture/recording_sink.h"
#include "tests/common/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace av {
namespace {

using test::Bytes;
using test::FileBytes;

void write(const std::filesystem::path& file, const Bytes& bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

Bytes ethernet(const Bytes& datagram) {
    return test::concat(test::ethernetHeader({0x0800}), datagram);
}

TEST(PcapReplayFile, DeliversTheDatagramsOfAFileWhateverItsName) {
    const test::TempFolder folder;
    const Bytes first = test::ipv4Bytes(60, 6, 1);
    // CR LF and ^Z among the bytes: a file read in text mode would lose them.
    Bytes second = test::ipv4Bytes(1400, 6, 2);
    second[100] = '\r';
    second[101] = '\n';
    second[102] = 0x1A;
    FileBytes f = test::pcapHeader(false, test::kPcapMicros, 1);
    test::pcapRecord(f, 1203498303, 5, ethernet(first));
    test::pcapRecord(f, 1203498304, 6, test::concat(test::ethernetHeader({0x86DD}), Bytes(40)));
    test::pcapRecord(f, 1203498305, 7, ethernet(second));
    const auto file = folder.path() / std::filesystem::path(u8"キャプチャ 1.pcap");
    write(file, f.bytes);

    PcapReplay replay;
    ASSERT_TRUE(replay.open(file)) << replay.error();
    test::RecordingSink sink;
    EXPECT_EQ(replay.deliverNext(sink), ReplayStep::Delivered);
    EXPECT_EQ(replay.deliverNext(sink), ReplayStep::Delivered);
    EXPECT_EQ(replay.deliverNext(sink), ReplayStep::End);
    ASSERT_EQ(sink.received.size(), 2u);
    EXPECT_EQ(sink.received[0].bytes, first);
    EXPECT_EQ(sink.received[0].micros, 1203498303000005);
    EXPECT_EQ(sink.received[1].bytes, second);
    EXPECT_EQ(sink.received[1].micros, 1203498305000007);
}

TEST(PcapReplayFile, AMissingFileIsNamedWithTheReason) {
    const test::TempFolder folder;
    const auto file = folder / "missing.pcap";
    PcapReplay replay;
    EXPECT_FALSE(replay.open(file));
    const std::u8string name = file.u8string();
    EXPECT_EQ(replay.error(),
              std::string(name.begin(), name.end()) + ": No such file or directory");
    EXPECT_FALSE(replay.isOpen());
}

TEST(PcapReplayFile, ADamagedFileDeliversWhatCameBeforeInLibpcapsWords) {
    const test::TempFolder folder;
    FileBytes f = test::pcapHeader(true, test::kPcapNanos, 101);
    test::pcapRecord(f, 1, 999999999, test::ipv4Bytes(100));
    test::pcapRecord(f, 2, 0, test::ipv4Bytes(100));
    write(folder / "cut.pcap", test::cut(f.bytes, 30));
    PcapReplay replay;
    ASSERT_TRUE(replay.open(folder / "cut.pcap")) << replay.error();
    test::RecordingSink sink;
    EXPECT_EQ(replay.deliverNext(sink), ReplayStep::Delivered);
    EXPECT_EQ(replay.deliverNext(sink), ReplayStep::Failed);
    EXPECT_EQ(replay.error(), "truncated dump file; tried to read 100 captured bytes, only got 70");
    ASSERT_EQ(sink.received.size(), 1u);
    EXPECT_EQ(sink.received[0].micros, 1999999);
}

} // namespace
} // namespace av

// The capture-file reader against libpcap: on the project's own captures and on files damaged
// in the ways libpcap knows, both yield the same frames with the same timestamps, and stop at
// the same place with the same words. (The reader goes beyond libpcap on purpose for pcapng
// files whose interfaces differ in link type; those are the core tests' alone.)

#include "capture/core/capture_file_reader.h"
#include "capture/core/link_layer.h"
#include "capture/core/pcap_replay.h"

#include "av_capture_tools.h"
#include "tests/capture/capture_file_bytes.h"
#include "tests/common/temp_folder.h"

#include <gtest/gtest.h>
#include <pcap/pcap.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace av {
namespace {

using test::Bytes;
using test::FileBytes;

// linkType is each reader's own number and is not compared directly: on Linux, libpcap reports
// file type 101 as DLT_RAW, which is 12.
struct Frame {
    int linkType = 0;
    Bytes bytes;
    std::int64_t micros = 0;
};

// One reader's result in a form that can be compared. `error` holds the text of a failed open or
// of a failed read; `damaged` is set only for the latter, so a clean end leaves it false.
struct Reading {
    bool opened = false;
    std::vector<Frame> frames;
    bool damaged = false;
    std::string error;
};

// Asking for microsecond precision makes libpcap scale nanosecond files itself, so its timestamps
// are in the unit our reader reports.
Reading withLibpcap(const std::filesystem::path& file) {
    Reading r;
    char error[PCAP_ERRBUF_SIZE] = {};
    pcap_t* p =
        pcap_open_offline_with_tstamp_precision(file.c_str(), PCAP_TSTAMP_PRECISION_MICRO, error);
    if (p == nullptr) {
        r.error = error;
        return r;
    }
    r.opened = true;
    for (;;) {
        pcap_pkthdr* header = nullptr;
        const unsigned char* bytes = nullptr;
        const int result = pcap_next_ex(p, &header, &bytes);
        // For a file, this result is the normal end. A packet gives 1, and what remains is damage.
        if (result == PCAP_ERROR_BREAK)
            break;
        if (result != 1) {
            r.damaged = true;
            // The text lives inside the pcap handle, so it has to be copied before pcap_close.
            r.error = pcap_geterr(p);
            break;
        }
        // The packet bytes belong to libpcap and last only until the next read, so they are
        // copied. caplen is the count stored in the file; the length on the wire may be larger.
        r.frames.push_back(
            {pcap_datalink(p), Bytes(bytes, bytes + header->caplen),
             // Wrapping as the reader does, for the edge files' far-off seconds.
             static_cast<std::int64_t>(static_cast<std::uint64_t>(header->ts.tv_sec) * 1000000 +
                                       static_cast<std::uint64_t>(header->ts.tv_usec))});
    }
    pcap_close(p);
    return r;
}

Reading withOurReader(const std::filesystem::path& file) {
    Reading r;
    std::ifstream in(file, std::ios::binary);
    CaptureFileReader reader;
    r.opened = reader.open(in);
    if (r.opened) {
        CapturedFrame frame;
        FrameStep step;
        // `frame` is reused by each call, so its bytes are copied out before the next one.
        while ((step = reader.next(frame)) == FrameStep::Frame)
            r.frames.push_back({frame.linkType, Bytes(frame.bytes.begin(), frame.bytes.end()),
                                frame.timestampMicros});
        r.damaged = step == FrameStep::Failed;
    }
    // Taken on every path, also after a clean end, where it must be as empty as libpcap's.
    r.error = reader.error();
    return r;
}

// Where the IPv4 datagram of a frame begins, -1 for none: libpcap's link types are the
// system's numbers, the reader's the files', and they must lead to the same datagram.
long datagramOffset(int linkType, const Bytes& frame) {
    const auto found = ipv4Datagram(linkType, frame);
    // The datagram found is a view into `frame`, so the pointer difference is the length of the
    // link header, 14 for plain Ethernet.
    return found ? static_cast<long>(found->data() - frame.data()) : -1;
}

// The ASSERTs leave only this function, so a caller looping over files goes on to the next, and
// the trace names the one that failed. The opened flags and frame counts must match before the
// loop, which indexes both lists. atLeastFrames keeps two readers that agree on finding nothing
// from passing: when it is above 0, that many frames must also hold an IPv4 datagram.
void expectTheSame(const std::filesystem::path& file, std::size_t atLeastFrames = 0) {
    SCOPED_TRACE(file.string());
    const Reading theirs = withLibpcap(file);
    const Reading ours = withOurReader(file);
    ASSERT_EQ(ours.opened, theirs.opened)
        << "libpcap: " << theirs.error << "; ours: " << ours.error;
    ASSERT_EQ(ours.frames.size(), theirs.frames.size());
    EXPECT_GE(ours.frames.size(), atLeastFrames);
    std::size_t datagrams = 0;
    for (std::size_t i = 0; i < ours.frames.size(); ++i) {
        ASSERT_EQ(ours.frames[i].bytes, theirs.frames[i].bytes) << "frame " << i;
        ASSERT_EQ(ours.frames[i].micros, theirs.frames[i].micros) << "frame " << i;
        const long offset = datagramOffset(ours.frames[i].linkType, ours.frames[i].bytes);
        ASSERT_EQ(offset, datagramOffset(theirs.frames[i].linkType, theirs.frames[i].bytes))
            << "frame " << i;
        datagrams += offset >= 0 ? 1 : 0;
    }
    if (atLeastFrames > 0) {
        EXPECT_GE(datagrams, atLeastFrames);
    }
    EXPECT_EQ(ours.damaged, theirs.damaged);
    // Also reached when neither reader opened the file, so the texts of refused opens are compared
    // too.
    EXPECT_EQ(ours.error, theirs.error);
}

// The stream closes on return, so all bytes are in the file before a reader opens it.
void write(const std::filesystem::path& file, const Bytes& bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// Returns the command in the failure text, so that comparing with "" prints what was run.
// std::system goes through a shell, which the callers' redirections need.
std::string runTool(const std::string& command) {
    return std::system(command.c_str()) == 0 ? "" : "failed: " + command;
}

TEST(LibpcapAgreement, OnTheFuzzTargetsGame) {
    expectTheSame(std::filesystem::path(AV_SOURCE_DIR) / "fuzz" / "data" / "game.pcap", 300);
}

TEST(LibpcapAgreement, OnAWrittenGameItsCutCopyAndABrokenOne) {
    if (std::string(AV_WRITE_GAME_CAPTURE).empty() || std::string(AV_CUT_CAPTURE).empty())
        GTEST_SKIP() << "this build has no bench tools (AV_BENCH is off)";
    const test::TempFolder folder;
    const auto whole = folder / "whole.pcap";
    const auto cut = folder / "cut.pcap";
    ASSERT_EQ(
        runTool(std::string(AV_WRITE_GAME_CAPTURE) + " " + whole.string() + " 40000 24 >/dev/null"),
        "");
    ASSERT_EQ(runTool(std::string(AV_CUT_CAPTURE) + " " + whole.string() + " " + cut.string() +
                      " >/dev/null"),
              "");
    expectTheSame(whole, 40000);
    // The cut copy has to meet the same floor of 40000 datagrams as the whole file.
    expectTheSame(cut, 40000);
    // Broken off in the middle of a record, as the output comparison breaks its copy.
    const auto broken = folder / "broken.pcap";
    std::filesystem::copy_file(cut, broken);
    // Only about half of the file is left, hence the lower floor of 1000 frames below.
    std::filesystem::resize_file(broken, std::filesystem::file_size(cut) / 2 + 7);
    expectTheSame(broken, 1000);
}

// Files damaged or odd in the ways both readers know.
TEST(LibpcapAgreement, OnEdgesAndDamage) {
    // 0x45 is the first byte of an IPv4 header of 20 bytes, so these frames can pass for datagrams
    // where the link type adds no header.
    const Bytes a = Bytes(60, 0x45);
    const Bytes b = [] {
        Bytes d(1500, 0x11);
        d[0] = 0x45;
        return d;
    }();
    std::vector<std::pair<std::string, Bytes>> files;
    for (const bool big : {false, true}) {
        const std::string order = big ? "big" : "little";
        for (const std::uint32_t magic : {test::kPcapMicros, test::kPcapNanos}) {
            FileBytes f = test::pcapHeader(big, magic, 1);
            // 999999999 is a valid fraction in nanoseconds but almost 1000 seconds in
            // microseconds. Read as microseconds it gives 1203499302999999, and both readers have
            // to carry it over alike.
            test::pcapRecord(f, 1203498303, 999999999, a);
            test::pcapRecord(f, 1203498304, 5, b);
            files.push_back({order + std::to_string(magic), f.bytes});
            files.push_back({order + std::to_string(magic) + "-cut", test::cut(f.bytes, 700)});
            // 24 bytes of file header, 16 of record header and 60 of data keep the first record
            // whole. The 9 after them end inside the second record's 16-byte header.
            files.push_back({order + std::to_string(magic) + "-cut-header",
                             Bytes(f.bytes.begin(), f.bytes.begin() + 24 + 16 + 60 + 9)});
        }
        for (const std::uint32_t linkType : {0u, 12u, 101u, 108u, 113u, 228u, 276u, 105u}) {
            FileBytes f = test::pcapHeader(big, test::kPcapMicros, linkType);
            // This record and the next start with a four-byte 2, first in little-endian and then
            // in big-endian order, so a link type that begins with an address family meets AF_INET
            // written both ways.
            test::pcapRecord(f, 7, 8, Bytes{2, 0, 0, 0, 0x45, 0, 0, 0});
            test::pcapRecord(f, 7, 9, Bytes{0, 0, 0, 2, 0x45, 0, 0, 0});
            files.push_back({order + "-link" + std::to_string(linkType), f.bytes});
        }
        // The record's 60 bytes exceed the snapshot length of 40 given in the file header.
        FileBytes snap = test::pcapHeader(big, test::kPcapMicros, 101, 40);
        test::pcapRecord(snap, 1, 2, a);
        files.push_back({order + "-snapshot", snap.bytes});
        files.push_back({order + "-snapshot-cut-before", test::cut(snap.bytes, 30)});
        files.push_back({order + "-snapshot-cut-after", test::cut(snap.bytes, 10)});
        FileBytes longRecords = test::pcapHeader(big, test::kPcapLongRecords, 1, 40);
        // This record header is four 32-bit fields and eight further bytes, 24 in all. A reader
        // assuming 16 would begin the frame eight bytes early.
        longRecords.u32(3).u32(4).u32(60).u32(60).raw(Bytes(8, 0)).raw(a);
        files.push_back({order + "-long-records", longRecords.bytes});
        for (const std::uint16_t minor : {0, 2, 3}) {
            FileBytes old = test::pcapHeader(big, test::kPcapMicros, 1, 262144, 2, minor);
            // libpcap swaps the two length fields for versions before 2.3, and for 2.3 itself only
            // when the captured length is the larger. Each version therefore gets both orders.
            test::pcapRecord(old, 1, 2, a, 60, 50);
            test::pcapRecord(old, 1, 2, a, 50, 60);
            files.push_back({order + "-version2." + std::to_string(minor), old.bytes});
        }
        FileBytes huge = test::pcapHeader(big, test::kPcapMicros, 1);
        test::pcapRecord(huge, 1, 2, a);
        // One more than 262144, the longest record libpcap accepts for this link type. The record
        // before it is sound, so a frame precedes the failure.
        test::pcapRecord(huge, 1, 2, a, 262145);
        files.push_back({order + "-oversize", huge.bytes});
        files.push_back(
            {order + "-archaic", test::pcapHeader(big, test::kPcapMicros, 1, 0, 1).bytes});
        files.push_back(
            {order + "-version3", test::pcapHeader(big, test::kPcapMicros, 1, 0, 3).bytes});

        // pcapng of one interface, options and all.
        FileBytes ng(big);
        test::sectionHeader(ng);
        FileBytes offset(big);
        offset.u64(100);
        // Option 9 sets the timestamp resolution, here 10^-6 seconds, and option 14 an offset in
        // seconds. With the offset of 100, the stamp 1203498303000005 below reads as
        // 1203498403000005.
        test::interfaceDescription(ng, 1, 0, {{9, {6}}, {14, offset.bytes}});
        test::enhancedPacket(ng, 0, 1203498303000005, a);
        // A block that holds no packet, placed between packets, has to be passed over.
        test::pcapngBlock(ng, 4, Bytes(8, 0));
        test::simplePacket(ng, b);
        test::obsoletePacket(ng, 0, 77, a);
        files.push_back({order + "-ng", ng.bytes});
        files.push_back({order + "-ng-cut", test::cut(ng.bytes, 5)});
        // With the high bit clear the value is a negative power of ten, with it set a negative
        // power of two: 3 means milliseconds, 0x8A means 1/1024 second. At resolution 0 the large
        // stamp below counts whole seconds, and turning it into microseconds overflows 64 bits.
        for (const std::uint8_t resolution : {0, 3, 9, 19, 0x80, 0x8A, 0xAC}) {
            FileBytes r(big);
            test::sectionHeader(r);
            test::interfaceDescription(r, 1, 0, {{9, {resolution}}});
            test::enhancedPacket(r, 0, 0xFEDCBA9876543ULL, a);
            files.push_back({order + "-ng-resolution" + std::to_string(resolution), r.bytes});
        }
        FileBytes unknownInterface(big);
        test::sectionHeader(unknownInterface);
        test::interfaceDescription(unknownInterface, 1);
        // Refers to interface 3 while only interface 0 is described.
        test::enhancedPacket(unknownInterface, 3, 1, a);
        files.push_back({order + "-ng-unknown-interface", unknownInterface.bytes});
        FileBytes noInterface(big);
        test::sectionHeader(noInterface);
        // The list gets a copy of the bytes, so the builder can go on to make the next file, where
        // a packet comes before any interface.
        files.push_back({order + "-ng-no-interface", noInterface.bytes});
        test::simplePacket(noInterface, a);
        files.push_back({order + "-ng-packet-first", noInterface.bytes});
    }
    files.push_back({"empty", {}});
    // The first three bytes of the little-endian microsecond magic, one short of a full magic
    // number.
    files.push_back({"three-bytes", Bytes{0xD4, 0xC3, 0xB2}});
    // The four line-end characters equal the type of a pcapng section header, so the text is taken
    // for pcapng until its next fields are checked.
    files.push_back(
        {"text", Bytes{'\n', '\r', '\r', '\n', 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'}});

    const test::TempFolder folder;
    for (const auto& [name, bytes] : files) {
        write(folder / name, bytes);
        expectTheSame(folder / name);
    }
}

TEST(LibpcapAgreement, OnFilesThatCannotBeOpened) {
    const test::TempFolder folder;
    // The second path exists but is a directory. PcapReplay is used here because it opens by path,
    // and its message has to equal libpcap's word for word.
    for (const auto& path : {folder / "missing.pcap", folder.path()}) {
        char error[PCAP_ERRBUF_SIZE] = {};
        ASSERT_EQ(pcap_open_offline(path.c_str(), error), nullptr);
        PcapReplay replay;
        EXPECT_FALSE(replay.open(path));
        EXPECT_EQ(replay.error(), error);
    }
}

} // namespace
} // namespace av

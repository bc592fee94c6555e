/*
 * Feeds byte images of classic pcap and pcapng captures, built in memory, to CaptureFileReader and
 * checks the frames and error texts that come back. classicCases() and pcapngCases() build a table
 * of ReaderCase values, and the parameterized CaptureFiles test replays each through readAll(),
 * which opens the stream, pulls frames until the reader stops and keeps copies. A case expects
 * either a refusal at opening or a list of frames followed by a clean end or an error. Separate
 * tests cover input far larger than the reader's buffer, a stream that starts to throw, and a
 * reader that was not opened.
 */
#include "capture/core/capture_file_reader.h"

#include "tests/capture/capture_file_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace av {
namespace {

using test::Bytes;
using test::FileBytes;

// Bytes count up from the seed and wrap after 255, so neighbours differ and a shifted or cut frame
// fails a plain comparison. With seed 2, index 253 holds 255 and index 254 holds 0.
Bytes pattern(std::size_t size, std::uint8_t seed) {
    Bytes b(size);
    for (std::size_t i = 0; i < size; ++i)
        b[i] = static_cast<std::uint8_t>(seed + i);
    return b;
}

const Bytes kA = pattern(60, 1);
const Bytes kB = pattern(1514, 2);
const Bytes kC = pattern(41, 3); // not a multiple of 4: pcapng pads it

// One frame as the reader should deliver it. micros is in microseconds whatever resolution the
// file used, so finer fractions are dropped.
struct Expected {
    int linkType;
    Bytes bytes;
    std::int64_t micros;
};

// At most one of the two error texts is set: openError goes with an empty frame list, while
// endError is met after the listed frames were delivered.
struct ReaderCase {
    std::string name;
    Bytes file;
    std::vector<Expected> frames;
    std::string openError; // empty: the file opens
    std::string endError;  // empty: it ends cleanly after the frames
};

// GoogleTest finds this by argument-dependent lookup and prints the name where it would otherwise
// dump the struct.
void PrintTo(const ReaderCase& c, std::ostream* os) {
    *os << c.name;
}

// When opened is false, last keeps its default of End and says nothing about the file, so callers
// have to test opened first.
struct Replayed {
    bool opened = false;
    std::vector<Expected> frames;
    FrameStep last = FrameStep::End;
    std::string error;
};

Replayed readAll(std::istream& in) {
    Replayed r;
    CaptureFileReader reader;
    r.opened = reader.open(in);
    // Taken here so that a refused file returns its message; for an opened file it is overwritten
    // after the loop.
    r.error = reader.error();
    if (!r.opened)
        return r;
    CapturedFrame frame;
    // The limit stops a reader that keeps yielding frames. Running into it leaves last at Frame,
    // which matches neither End nor Failed in the tests' checks.
    for (int i = 0; i < 100000; ++i) {
        r.last = reader.next(frame);
        if (r.last != FrameStep::Frame)
            break;
        // The same frame object is passed to every next() call, so its bytes are copied out before
        // the following call can replace them.
        r.frames.push_back(
            {frame.linkType, Bytes(frame.bytes.begin(), frame.bytes.end()), frame.timestampMicros});
    }
    r.error = reader.error();
    // Once over, it stays over.
    EXPECT_EQ(reader.next(frame), r.last);
    return r;
}

// Building the string from iterators keeps zero bytes, which a C string would end at.
Replayed readAll(const Bytes& file) {
    std::istringstream in(std::string(file.begin(), file.end()));
    return readAll(in);
}

// ---- classic pcap ----------------------------------------------------------------------

Bytes classic(bool big, std::uint32_t magic, std::uint32_t fractionA, std::uint32_t fractionB) {
    // The fractions are written as raw header values, so the magic passed in decides whether they
    // mean micro- or nanoseconds.
    FileBytes f = test::pcapHeader(big, magic, 1);
    test::pcapRecord(f, 1203498303, fractionA, kA);
    test::pcapRecord(f, 1203498304, fractionB, kB);
    return f.bytes;
}

std::vector<ReaderCase> classicCases() {
    // All four variants must give the same times, because nanoseconds are truncated, not rounded:
    // 5999 ns becomes 5 us, and both 999999999 ns and 999999001 ns become 999999 us.
    const std::vector<Expected> two = {{1, kA, 1203498303000005}, {1, kB, 1203498304999999}};
    std::vector<ReaderCase> cases = {
        {"LittleEndianMicros", classic(false, test::kPcapMicros, 5, 999999), two, "", ""},
        {"BigEndianMicros", classic(true, test::kPcapMicros, 5, 999999), two, "", ""},
        {"LittleEndianNanos", classic(false, test::kPcapNanos, 5999, 999999999), two, "", ""},
        {"BigEndianNanos", classic(true, test::kPcapNanos, 5000, 999999001), two, "", ""},
    };
    {
        // Record headers of 24 bytes: interface index, protocol, packet type, padding.
        FileBytes f = test::pcapHeader(false, test::kPcapLongRecords, 101);
        // The first four fields take 16 bytes and the 0xEE filler makes up the other 8. A reader
        // that assumed the usual 16-byte header would return a frame starting with the filler.
        f.u32(7).u32(8).u32(60).u32(60).raw(pattern(8, 0xEE)).raw(kA);
        cases.push_back({"LongRecordHeaders", f.bytes, {{101, kA, 7000008}}, "", ""});
    }
    {
        // A frame longer than the snapshot length is passed over beyond it.
        FileBytes f = test::pcapHeader(false, test::kPcapMicros, 1, 40);
        test::pcapRecord(f, 1, 0, kA);
        // This record shows that the 20 bytes of kA beyond the limit of 40 were skipped, since
        // otherwise they would be read as its header.
        test::pcapRecord(f, 2, 0, pattern(20, 9));
        cases.push_back(
            {"FrameCutToTheSnapshotLength",
             f.bytes,
             {{1, Bytes(kA.begin(), kA.begin() + 40), 1000000}, {1, pattern(20, 9), 2000000}},
             "",
             ""});
    }
    {
        // Version 2.2 wrote the original length where the captured one belongs.
        FileBytes f = test::pcapHeader(true, test::kPcapMicros, 1, 262144, 2, 2);
        // The file holds 60 bytes of frame data, so a reader that took 9999 for the captured
        // length would run off the end.
        test::pcapRecord(f, 3, 0, kA, 9999, 60);
        cases.push_back({"OldVersionSwapsTheLengths", f.bytes, {{1, kA, 3000000}}, "", ""});
    }
    {
        // Unsigned seconds and fractions, as the format defines them, in either byte order.
        for (const bool big : {false, true}) {
            FileBytes f = test::pcapHeader(big, test::kPcapNanos, 1);
            // The fraction of 4294967295 ns is more than a second and still has to be added,
            // giving 4294967 us on top of the seconds. Seconds read as a signed 32-bit value would
            // come out as -1.
            test::pcapRecord(f, 0xFFFFFFFF, 0xFFFFFFFF, kA);
            cases.push_back({std::string("TimestampsBeyond2038") + (big ? "Big" : "Little"),
                             f.bytes,
                             {{1, kA, 4294967295LL * 1000000 + 4294967}},
                             "",
                             ""});
        }
    }
    {
        // The link type's upper bits (an FCS length) are no part of the type.
        FileBytes f = test::pcapHeader(false, test::kPcapMicros, 0x14000000 | 228);
        test::pcapRecord(f, 1, 1, kA);
        cases.push_back({"LinkTypeWithFcsBits", f.bytes, {{228, kA, 1000001}}, "", ""});
    }
    // The intact file is 1630 bytes: a 24-byte header, a record of 16 + 60 and one of 16 + 1514.
    // The cases below cut or alter copies of it, and firstEnd, which is 100, is where the second
    // record starts.
    const Bytes whole = classic(false, test::kPcapMicros, 5, 999999);
    const std::size_t firstEnd = 24 + 16 + kA.size();
    cases.push_back({"Empty",
                     {},
                     {},
                     "truncated dump file; tried to read 4 file header bytes, only got 0",
                     ""});
    cases.push_back({"CutInTheMagic",
                     Bytes(whole.begin(), whole.begin() + 3),
                     {},
                     "truncated dump file; tried to read 4 file header bytes, only got 3",
                     ""});
    // The magic is read first, so of the 10 bytes present the message counts the 6 that follow it,
    // although it names the full header size of 24.
    cases.push_back({"CutInTheFileHeader",
                     Bytes(whole.begin(), whole.begin() + 10),
                     {},
                     "truncated dump file; tried to read 24 file header bytes, only got 6",
                     ""});
    // A file that stops exactly at a record boundary ends cleanly, even with no records at all.
    cases.push_back({"HeaderOnly", Bytes(whole.begin(), whole.begin() + 24), {}, "", ""});
    // Five bytes into the second record header is damage, not an end, and the first frame still
    // has to be delivered.
    cases.push_back({"CutInARecordHeader",
                     Bytes(whole.begin(), whole.begin() + firstEnd + 5),
                     {two[0]},
                     "",
                     "truncated dump file; tried to read 16 header bytes, only got 5"});
    // Dropping the last 7 bytes leaves 1507 of the second frame's 1514. The partial frame is not
    // delivered.
    cases.push_back({"CutInAFrame",
                     test::cut(whole, 7),
                     {two[0]},
                     "",
                     "truncated dump file; tried to read 1514 captured bytes, only got 1507"});
    {
        Bytes claimsAGigabyte = whole;
        // Offset 11 of the record header is the top byte of the little-endian captured length, so
        // 1514 becomes 0x40000000 + 1514 = 1073743338. The expected text shows that the bound is
        // checked before the data is read.
        claimsAGigabyte[firstEnd + 11] = 0x40;
        cases.push_back(
            {"LengthBeyondTheBound",
             claimsAGigabyte,
             {two[0]},
             "",
             "invalid packet capture length 1073743338, bigger than snaplen of 262144"});
    }
    {
        // A 60-byte frame under a limit of 40 is read in two parts, and the message depends on
        // which part the cut falls in. With 30 bytes left the first 40 are incomplete; with 50
        // left they are there but the rest cannot be skipped, so no frame is delivered in either
        // case.
        FileBytes f = test::pcapHeader(false, test::kPcapMicros, 1, 40);
        test::pcapRecord(f, 1, 0, kA);
        cases.push_back({"CutBeforeTheSnapshotLength",
                         test::cut(f.bytes, 30),
                         {},
                         "",
                         "truncated dump file; tried to read 40 captured bytes, only got 30"});
        cases.push_back({"CutAfterTheSnapshotLength",
                         test::cut(f.bytes, 10),
                         {},
                         "",
                         "truncated dump file; tried to read 60 captured bytes, only got 50"});
    }
    cases.push_back({"ArchaicVersion",
                     test::pcapHeader(false, test::kPcapMicros, 1, 0, 1, 0).bytes,
                     {},
                     "archaic pcap savefile format",
                     ""});
    // The file is big-endian, so the version in the message also shows that the header was decoded
    // in the file's own byte order.
    cases.push_back({"UnknownVersion",
                     test::pcapHeader(true, test::kPcapMicros, 1, 0, 2, 5).bytes,
                     {},
                     "unsupported pcap savefile version 2.5",
                     ""});
    cases.push_back({"Text",
                     Bytes{'s', 'o', 'm', 'e', ' ', 't', 'e', 'x', 't'},
                     {},
                     "unknown file format",
                     ""});
    return cases;
}

// ---- pcapng ------------------------------------------------------------------------------

constexpr std::uint16_t kTimestampResolution = 9;
constexpr std::uint16_t kTimestampOffset = 14;

// The option value is a 64-bit number in the byte order of its section, hence the flag.
Bytes offset(std::uint64_t seconds, bool big) {
    FileBytes f(big);
    f.u64(seconds);
    return f.bytes;
}

Bytes pcapngTwoInterfaces(bool big) {
    FileBytes f(big);
    test::sectionHeader(f);
    // Nanoseconds on Ethernet; 1/1024 s on raw IPv4 with an offset of 1000 s.
    test::interfaceDescription(f, 1, 0, {{kTimestampResolution, {9}}});
    // The 11-byte option is not a multiple of 4 long, so its padding has to be stepped over to
    // reach the two options after it. The high bit of the resolution byte selects powers of two,
    // making 0x80 | 10 a tick of 2^-10 s.
    test::interfaceDescription(f, 228, 1000,
                               {{2, pattern(11, 0x41)},
                                {kTimestampResolution, {0x80 | 10}},
                                {kTimestampOffset, offset(1000, big)}});
    test::enhancedPacket(f, 0, 1203498303123456789ULL, kA);
    test::pcapngBlock(f, 0x0BAD, pattern(30, 4)); // a block of a kind not read
    test::pcapngBlock(f, 5, pattern(20, 5));      // interface statistics
    // 3584 ticks of 1/1024 s are 3.5 s, and the interface's offset of 1000 s makes that 1003500000
    // us.
    test::enhancedPacket(f, 1, 3 * 1024 + 512, kC);
    // One nanosecond is truncated to 0 us. Going back to interface 0 checks that resolution and
    // offset are kept per interface.
    test::enhancedPacket(f, 0, 1, kB);
    return f.bytes;
}

std::vector<ReaderCase> pcapngCases() {
    const std::vector<Expected> twoInterfaces = {
        {1, kA, 1203498303123456}, {228, kC, 1003500000}, {1, kB, 0}};
    std::vector<ReaderCase> cases = {
        {"PcapngTwoInterfacesLittle", pcapngTwoInterfaces(false), twoInterfaces, "", ""},
        {"PcapngTwoInterfacesBig", pcapngTwoInterfaces(true), twoInterfaces, "", ""},
    };
    {
        // Simple packets belong to the first interface and are cut to its snapshot length;
        // an old packet block names its interface in 16 bits.
        FileBytes f(false);
        // Minor version 2 has to be accepted here, while minor version 1 is refused in
        // PcapngUnknownVersion.
        test::sectionHeader(f, 1, 2);
        test::interfaceDescription(f, 101, 50);
        test::interfaceDescription(f, 113);
        test::simplePacket(f, kC);
        // The block states only the original length of 60, so the captured size has to be worked
        // out as the smaller of 60 and the first interface's limit of 50. Simple packets carry no
        // time, which is why 0 is expected.
        test::simplePacket(f, Bytes(kA.begin(), kA.begin() + 50), 60);
        test::obsoletePacket(f, 1, 42, kB);
        cases.push_back(
            {"PcapngSimpleAndOldPackets",
             f.bytes,
             {{101, kC, 0}, {101, Bytes(kA.begin(), kA.begin() + 50), 0}, {113, kB, 42}},
             "",
             ""});
    }
    {
        // The finest resolution the format allows, exactly (libpcap's arithmetic overflows
        // beyond 2^-44 s).
        FileBytes f(false);
        test::sectionHeader(f);
        test::interfaceDescription(f, 1, 0, {{kTimestampResolution, {0x80 | 63}}});
        // 2^62 ticks of 2^-63 s are half a second, and the extra tick vanishes in truncation.
        // Multiplying the count by a million before dividing would not fit in 64 bits.
        test::enhancedPacket(f, 0, (std::uint64_t{1} << 62) + 1, kA);
        cases.push_back({"PcapngResolutionOf2ToTheMinus63", f.bytes, {{1, kA, 500000}}, "", ""});
    }
    {
        // A second section in the other byte order starts its interfaces from 0 again.
        FileBytes first(false);
        test::sectionHeader(first);
        test::interfaceDescription(first, 1);
        test::enhancedPacket(first, 0, 5, kA);
        FileBytes second(true);
        test::sectionHeader(second);
        // Both sections number their interface 0, so a table carried over from the first section
        // would give the second frame link type 1 instead of 276.
        test::interfaceDescription(second, 276);
        test::enhancedPacket(second, 0, 6, kC);
        first.raw(second.bytes);
        cases.push_back(
            {"PcapngSectionsOfBothByteOrders", first.bytes, {{1, kA, 5}, {276, kC, 6}}, "", ""});
    }

    // Builds a file that is valid up to and including one packet and lets tail append the damage.
    // Each such case therefore expects that packet first and the error from a later next(), not
    // from open().
    const auto damaged = [](const std::string& name, const std::function<void(FileBytes&)>& tail,
                            const std::string& error) {
        FileBytes f(false);
        test::sectionHeader(f);
        test::interfaceDescription(f, 1);
        test::enhancedPacket(f, 0, 7, kA);
        tail(f);
        return ReaderCase{name, f.bytes, {{1, kA, 7}}, "", error};
    };
    cases.push_back(damaged(
        "PcapngBlockCut",
        [](FileBytes& f) {
            // The block is 1548 bytes: 12 of framing, 20 of packet fields and 1514 of data padded
            // to 1516. After the 8-byte block header 1540 remain, and the cut leaves 1531.
            test::enhancedPacket(f, 0, 8, kB);
            f.bytes.resize(f.bytes.size() - 9);
        },
        "truncated pcapng dump file; tried to read 1540 bytes, only got 1531"));
    cases.push_back(damaged(
        "PcapngBlockHeaderCut", [](FileBytes& f) { f.u32(6).u16(0); },
        "truncated pcapng dump file; tried to read 8 bytes, only got 6"));
    cases.push_back(damaged(
        "PcapngBlockTooShort", [](FileBytes& f) { f.u32(6).u32(8).u32(8); },
        "block in pcapng dump file has a length of 8 < 12"));
    // All 13 claimed bytes are present, so it is the alignment rule that refuses the block and not
    // a short read.
    cases.push_back(damaged(
        "PcapngBlockLengthNotAMultipleOf4", [](FileBytes& f) { f.u32(6).u32(13).u32(0).u8(0); },
        "block in pcapng dump file has a length of 13 that is not a multiple of 4"));
    // Nothing follows the block header, so this message can appear only if the size is checked
    // before the body is read.
    cases.push_back(damaged(
        "PcapngBlockBeyondTheBound", [](FileBytes& f) { f.u32(6).u32(0x40000000); },
        "pcapng block size 1073741824 > maximum 16777216"));
    // The trailing length says 20 where the leading one says 16. The block is of a kind the reader
    // passes over, so skipped blocks have their trailer checked too.
    cases.push_back(damaged(
        "PcapngTrailerDiffers", [](FileBytes& f) { f.u32(5).u32(16).u32(0).u32(20); },
        "block total length in header and trailer don't match"));
    cases.push_back(damaged(
        "PcapngUnknownInterface", [](FileBytes& f) { test::enhancedPacket(f, 1, 8, kA); },
        "a packet arrived on interface 1, but there's no Interface Description "
        "Block for that interface"));
    // One byte over the bound. The block holds just 60 bytes of data, so the expected text also
    // fixes that the snapshot check runs before the check against the block.
    cases.push_back(damaged(
        "PcapngLengthBeyondTheSnapshot",
        [](FileBytes& f) { test::enhancedPacket(f, 0, 8, kA, 262145); },
        "invalid packet capture length 262145, bigger than snaplen of 262144"));
    // The 60 bytes of kA need no padding, so a claimed 61 reaches one byte past the packet data.
    cases.push_back(damaged(
        "PcapngLengthBeyondTheBlock", [](FileBytes& f) { test::enhancedPacket(f, 0, 8, kA, 61); },
        "block of type 6 in pcapng dump file is too short"));
    // 10^20 ticks per second do not fit in 64 bits, whereas 10^19 still do.
    cases.push_back(damaged(
        "PcapngResolutionTooFine",
        [](FileBytes& f) {
            test::interfaceDescription(f, 1, 0, {{kTimestampResolution, {20}}});
        },
        "Interface Description Block if_tsresol option resolution 10^-20 is too high"));
    cases.push_back(damaged(
        "PcapngSectionOfAnotherMajorVersion", [](FileBytes& f) { test::sectionHeader(f, 2, 0); },
        "unknown pcapng savefile major version number 2"));
    {
        FileBytes f(false);
        test::sectionHeader(f);
        // Opening goes on past blocks it does not need until it finds an interface, so running out
        // of blocks first is an opening error.
        test::pcapngBlock(f, 4, pattern(8, 1)); // names only
        cases.push_back({"PcapngWithoutInterfaces",
                         f.bytes,
                         {},
                         "the capture file has no Interface Description Blocks",
                         ""});
        // Appends to the same bytes; the case pushed above already holds its own copy.
        test::enhancedPacket(f, 0, 1, kA);
        cases.push_back(
            {"PcapngPacketBeforeTheInterface",
             f.bytes,
             {},
             "the capture file has a packet block before any Interface Description Blocks",
             ""});
    }
    {
        FileBytes f(true);
        test::sectionHeader(f, 1, 1);
        cases.push_back(
            {"PcapngUnknownVersion", f.bytes, {}, "unsupported pcapng savefile version 1.1", ""});
        // A section header without options is 28 bytes. The first 12, up to the byte-order magic,
        // are read before the other 16, of which a cut at 20 leaves 8.
        cases.push_back({"PcapngSectionHeaderCut",
                         Bytes(f.bytes.begin(), f.bytes.begin() + 20),
                         {},
                         "truncated pcapng dump file; tried to read 16 bytes, only got 8",
                         ""});
        // Only the byte-order magic tells a pcapng file from text that begins with CR LF.
        cases.push_back({"PcapngMagicCut",
                         Bytes(f.bytes.begin(), f.bytes.begin() + 10),
                         {},
                         "unknown file format",
                         ""});
    }
    return cases;
}

std::vector<ReaderCase> allCases() {
    std::vector<ReaderCase> all = classicCases();
    // The range-for keeps the returned vector alive for the whole loop, so its elements can be
    // moved from.
    for (ReaderCase& c : pcapngCases())
        all.push_back(std::move(c));
    return all;
}

class CaptureFiles : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(CaptureFiles, YieldTheirFramesThenEndOrTheDamage) {
    const ReaderCase& c = GetParam();
    const Replayed r = readAll(c.file);
    ASSERT_EQ(r.opened, c.openError.empty()) << r.error;
    if (!r.opened) {
        EXPECT_EQ(r.error, c.openError);
        return;
    }
    // Has to be an ASSERT, because the loop below indexes both vectors by the expected count.
    ASSERT_EQ(r.frames.size(), c.frames.size()) << r.error;
    for (std::size_t i = 0; i < c.frames.size(); ++i) {
        EXPECT_EQ(r.frames[i].linkType, c.frames[i].linkType) << i;
        EXPECT_EQ(r.frames[i].bytes, c.frames[i].bytes) << i;
        EXPECT_EQ(r.frames[i].micros, c.frames[i].micros) << i;
    }
    EXPECT_EQ(r.last, c.endError.empty() ? FrameStep::End : FrameStep::Failed);
    EXPECT_EQ(r.error, c.endError);
}

// The names become part of the GoogleTest test names, so they must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, CaptureFiles, ::testing::ValuesIn(allCases()),
                         [](const auto& info) { return info.param.name; });

// Records of every size across many chunks of the reader's buffer, each whole and in order.
TEST(CaptureFileReader, ReadsAFileFarLongerThanItsBuffer) {
    for (const bool pcapng : {false, true}) {
        FileBytes f(false);
        if (pcapng) {
            test::sectionHeader(f);
            test::interfaceDescription(f, 1);
        } else {
            f = test::pcapHeader(false, test::kPcapMicros, 1);
        }
        std::vector<Bytes> frames;
        for (std::size_t i = 0; f.bytes.size() < 3 * 1024 * 1024; ++i) {
            // Sizes run from 1 to 9000 in a scattered order, such as 1, 7920, 6839, so record
            // boundaries fall at varying places in the buffer. The index is also the timestamp in
            // microseconds, which exposes a lost or repeated record.
            frames.push_back(pattern(1 + (i * 7919) % 9000, static_cast<std::uint8_t>(i)));
            if (pcapng)
                test::enhancedPacket(f, 0, i, frames.back());
            else
                test::pcapRecord(f, 0, static_cast<std::uint32_t>(i), frames.back());
        }
        const Replayed r = readAll(f.bytes);
        ASSERT_TRUE(r.opened) << r.error;
        EXPECT_EQ(r.last, FrameStep::End) << r.error;
        ASSERT_EQ(r.frames.size(), frames.size());
        for (std::size_t i = 0; i < frames.size(); ++i) {
            ASSERT_EQ(r.frames[i].bytes, frames[i]) << i;
            ASSERT_EQ(r.frames[i].micros, static_cast<std::int64_t>(i)) << i;
        }
    }
}

// A stream that fails after its first chunk: what came before stands, the rest is reported.
TEST(CaptureFileReader, AReadErrorIsDamage) {
    // Serves one bulk read and throws on the next. std::istream catches what its buffer throws and
    // sets badbit, so the reader meets a failed stream and not an exception.
    class FailingAfterOneRead : public std::streambuf {
    public:
        explicit FailingAfterOneRead(std::string text) : text_(std::move(text)) {}

    protected:
        std::streamsize xsgetn(char* s, std::streamsize n) override {
            if (served_ != 0)
                throw std::ios_base::failure("the device is gone");
            served_ = std::min<std::streamsize>(n, static_cast<std::streamsize>(text_.size()));
            std::copy_n(text_.data(), served_, s);
            return served_;
        }
        // No get area is ever set, so a single-character read ends up here and fails as well.
        int_type underflow() override { throw std::ios_base::failure("the device is gone"); }

    private:
        std::string text_;
        std::streamsize served_ = 0;
    };
    FileBytes f = test::pcapHeader(false, test::kPcapMicros, 1);
    // Each record takes 16 + 1514 bytes, so the file is 612024 bytes long. The EXPECT_LT below
    // holds only while the reader's first request is smaller than that.
    constexpr int kRecords = 400; // more than one chunk of the reader's
    for (int i = 0; i < kRecords; ++i)
        test::pcapRecord(f, 1, static_cast<std::uint32_t>(i), kB);
    FailingAfterOneRead buffer(std::string(f.bytes.begin(), f.bytes.end()));
    std::istream in(&buffer);
    const Replayed r = readAll(in);
    ASSERT_TRUE(r.opened) << r.error;
    EXPECT_GT(r.frames.size(), 0u);
    EXPECT_LT(r.frames.size(), static_cast<std::size_t>(kRecords));
    EXPECT_EQ(r.last, FrameStep::Failed);
    // Only the prefix is compared, as the rest of the text may vary between platforms.
    EXPECT_TRUE(r.error.starts_with("error reading dump file: ")) << r.error;
}

// Calling next() without open() is allowed and counts as a clean end, not a failure.
TEST(CaptureFileReader, EndsBeforeAnyFileIsOpened) {
    CaptureFileReader reader;
    CapturedFrame frame;
    EXPECT_EQ(reader.next(frame), FrameStep::End);
}

} // namespace
} // namespace av

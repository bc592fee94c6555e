/*
 * Reads a classic pcap file: open() checks the file header and settles byte order, timestamp unit,
 * record header size, length order and snapshot length, and next() applies these to one record at
 * a time. Both work on bytes in view in the shared ChunkedInput and consume them once they are
 * accepted. The first End or Failed is kept in done_, so later calls return it without touching
 * the input.
 */
#include "capture/core/classic_pcap_format.h"

#include "capture/core/link_type.h"

namespace av {

namespace {

constexpr std::uint32_t kMicrosMagic = 0xA1B2C3D4;
constexpr std::uint32_t kNanosMagic = 0xA1B23C4D;
// Record headers with the interface index, protocol and packet type after the lengths.
constexpr std::uint32_t kLongRecordMagic = 0xA1B2CD34;
constexpr std::size_t kFileHeaderLength = 24;
constexpr std::size_t kMagicLength = 4;
constexpr std::size_t kShortRecordHeader = 16;
constexpr std::size_t kLongRecordHeader = 24;
// The format's fields; the link type's top six bits say other things (the FCS length).
constexpr std::uint32_t kLinkTypeMask = 0x03FFFFFF;
constexpr std::uint16_t kVersionMajor = 2;
constexpr std::uint16_t kNewestMinor = 4;
constexpr std::uint16_t kOtherSystemsMajor = 543; // one system's 2.2, written under its own number
constexpr std::uint32_t kEthernetHeaderLength = 14;

std::uint32_t swapped(std::uint32_t v) {
    return (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24);
}

bool isMagic(std::uint32_t v) {
    return v == kMicrosMagic || v == kNanosMagic || v == kLongRecordMagic;
}

std::string truncated(std::size_t wanted, const char* what, std::size_t got) {
    return "truncated dump file; tried to read " + std::to_string(wanted) + " " + what +
           " bytes, only got " + std::to_string(got);
}

} // namespace

// The bytes are read as little-endian, so a big-endian file shows its magic swapped: A1 B2 C3 D4
// loads as 0xD4C3B2A1, which swapped() turns back into kMicrosMagic.
bool ClassicPcapFormat::startsWithMagic(const std::uint8_t* first4) {
    const std::uint32_t v = loadU32Le(first4);
    return isMagic(v) || isMagic(swapped(v));
}

std::unique_ptr<ClassicPcapFormat> ClassicPcapFormat::open(ChunkedInput& input,
                                                           std::string& error) {
    const std::size_t got = input.request(kFileHeaderLength);
    if (got < kFileHeaderLength) {
        // The count leaves out the magic, which is already known to be there: a file of 10 bytes
        // is reported as 24 wanted, 6 got.
        error = input.readError() ? readErrorText(input)
                                  : truncated(kFileHeaderLength, "file header", got - kMagicLength);
        return nullptr;
    }
    const std::uint8_t* h = input.data();
    std::unique_ptr<ClassicPcapFormat> format(new ClassicPcapFormat(input));
    // The caller has checked the magic, so if it does not match as little-endian the file is
    // big-endian.
    format->order_.bigEndian = !isMagic(loadU32Le(h));
    const FileByteOrder order = format->order_;
    const std::uint32_t magic = order.u32(h);
    const std::uint16_t major = order.u16(h + 4);
    const std::uint16_t minor = order.u16(h + 6);
    const std::uint32_t snapLength = order.u32(h + 16);
    if (major < kVersionMajor) {
        error = "archaic pcap savefile format";
        return nullptr;
    }
    if (!((major == kVersionMajor && minor <= kNewestMinor) ||
          (major == kOtherSystemsMajor && minor == 0))) {
        error = "unsupported pcap savefile version " + std::to_string(major) + "." +
                std::to_string(minor);
        return nullptr;
    }
    format->nanoseconds_ = magic == kNanosMagic;
    format->recordHeaderLength_ =
        magic == kLongRecordMagic ? kLongRecordHeader : kShortRecordHeader;
    // Version 2.2 is Swapped, 2.3 is SwappedIfOdd and 2.4 keeps the usual order. The other
    // system's number counts as 2.2 although its minor is 0.
    if (major == kOtherSystemsMajor || minor < 3)
        format->lengthOrder_ = LengthOrder::Swapped;
    else if (minor == 3)
        format->lengthOrder_ = LengthOrder::SwappedIfOdd;
    format->linkType_ = static_cast<int>(order.u32(h + 20) & kLinkTypeMask);
    // A snapshot length of 0 or above the bound sets no usable limit, so the bound itself is
    // taken.
    format->snapshotLength_ =
        snapLength == 0 || snapLength > kMaxCapturedLength ? kMaxCapturedLength : snapLength;
    // Those writers counted the snapshot from after the Ethernet header.
    if (magic == kLongRecordMagic && format->linkType_ == link_type::kEthernet)
        format->snapshotLength_ += kEthernetHeaderLength;
    // Leaves the first record header at the front of the view, where next() expects it.
    input.consume(kFileHeaderLength);
    return format;
}

FrameStep ClassicPcapFormat::fail(std::string text, std::string& error) {
    error = std::move(text);
    done_ = FrameStep::Failed;
    return done_;
}

FrameStep ClassicPcapFormat::next(CapturedFrame& frame, std::string& error) {
    if (done_ != FrameStep::Frame)
        return done_;
    const std::size_t headerLength = recordHeaderLength_;
    const std::size_t got = input_.request(headerLength);
    if (got < headerLength) {
        if (input_.readError())
            return fail(readErrorText(input_), error);
        // No bytes at all means the file ended cleanly between records; a partial header is
        // damage.
        if (got == 0) {
            done_ = FrameStep::End;
            return done_;
        }
        return fail(truncated(headerLength, "header", got), error);
    }
    const std::uint8_t* h = input_.data();
    const std::uint32_t seconds = order_.u32(h);
    const std::uint32_t fraction = order_.u32(h + 4);
    std::uint32_t captured = order_.u32(h + 8);
    const std::uint32_t original = order_.u32(h + 12);
    // With SwappedIfOdd, lengths of 1500 and 60 give 60, while 60 and 1500 stay as they are.
    // Swapped takes the second length whatever the values.
    if (lengthOrder_ == LengthOrder::Swapped ||
        (lengthOrder_ == LengthOrder::SwappedIfOdd && captured > original))
        captured = original;

    // Must come before the request below, which grows the buffer to whatever length it is given.
    if (captured > kMaxCapturedLength) {
        return fail("invalid packet capture length " + std::to_string(captured) +
                        (captured > snapshotLength_
                             ? ", bigger than snaplen of " + std::to_string(snapshotLength_)
                             : ", bigger than maximum of " + std::to_string(kMaxCapturedLength)),
                    error);
    }
    // A frame longer than the file's snapshot length is read whole and delivered cut to it.
    const std::size_t wanted = headerLength + captured;
    // This may move or reallocate the buffer, so h is stale afterwards; the fields were copied out
    // above and data() is asked again for the frame.
    const std::size_t have = input_.request(wanted);
    if (have < wanted) {
        if (input_.readError())
            return fail(readErrorText(input_), error);
        const std::size_t inFrame = have - headerLength;
        // With a snapshot length of 96 and a record of 200, a file that ends 50 bytes into the
        // frame is reported as short of 96, one that ends after 120 as short of 200.
        const bool cutBeforeSnapshot = captured > snapshotLength_ && inFrame < snapshotLength_;
        return fail(truncated(cutBeforeSnapshot ? snapshotLength_ : captured, "captured", inFrame),
                    error);
    }
    const std::uint32_t kept = captured > snapshotLength_ ? snapshotLength_ : captured;
    frame.linkType = linkType_;
    frame.bytes = ByteView(input_.data() + headerLength, kept);
    // Whole microseconds are kept: 1999 ns becomes 1.
    const std::uint64_t micros = nanoseconds_ ? fraction / 1000 : fraction;
    frame.timestampMicros = static_cast<std::int64_t>(std::uint64_t{seconds} * 1000000 + micros);
    // Drops the full record, including what was cut from the frame, so that the next header comes
    // into view. The bytes stay in the buffer, and frame.bytes holds until the next request.
    input_.consume(wanted);
    return FrameStep::Frame;
}

} // namespace av

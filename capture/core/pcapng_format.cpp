#include "capture/core/pcapng_format.h"

namespace av {

namespace {

constexpr std::uint32_t kSectionHeader = 0x0A0D0D0A; // the same in either byte order
constexpr std::uint32_t kInterfaceDescription = 1;
constexpr std::uint32_t kObsoletePacket = 2;
constexpr std::uint32_t kSimplePacket = 3;
constexpr std::uint32_t kEnhancedPacket = 6;
constexpr std::uint32_t kByteOrderMagic = 0x1A2B3C4D;

constexpr std::size_t kBlockHeader = 8;   // type, total length
constexpr std::size_t kBlockTrailer = 4;  // total length again
constexpr std::size_t kSectionFixed = 16; // byte-order magic, version, section length
// The bounds libpcap keeps: a first section header of at most 1 MiB, a block of 16 MiB.
constexpr std::uint32_t kMaxFirstSectionHeader = 1024 * 1024;
constexpr std::uint32_t kMaxBlock = 16 * 1024 * 1024;
// Far more than any capture has; what a hostile file can make the reader hold.
constexpr std::size_t kMaxInterfaces = 65536;

constexpr std::uint16_t kOptionEnd = 0;
constexpr std::uint16_t kOptionTimestampResolution = 9;
constexpr std::uint16_t kOptionTimestampOffset = 14;

constexpr std::uint64_t kMicrosPerSecond = 1000000;

std::string n(std::uint64_t v) {
    return std::to_string(v);
}

std::string tooShort(std::uint32_t type) {
    return "block of type " + n(type) + " in pcapng dump file is too short";
}

std::string truncated(std::size_t wanted, std::size_t got) {
    return "truncated pcapng dump file; tried to read " + n(wanted) + " bytes, only got " + n(got);
}

std::uint64_t u64(const FileByteOrder& order, const std::uint8_t* p) {
    const std::uint64_t first = order.u32(p);
    const std::uint64_t second = order.u32(p + 4);
    return order.bigEndian ? (first << 32 | second) : (second << 32 | first);
}

// The microseconds of `fraction` ticks, `ticksPerSecond` of them a second, rounded down.
std::uint64_t microsOf(std::uint64_t fraction, std::uint64_t ticksPerSecond) {
    if (ticksPerSecond == kMicrosPerSecond)
        return fraction;
    __extension__ using Wide = unsigned __int128;
    return static_cast<std::uint64_t>(Wide{fraction} * kMicrosPerSecond / ticksPerSecond);
}

} // namespace

bool PcapngFormat::startsWithMagic(const std::uint8_t* first4) {
    return loadU32Le(first4) == kSectionHeader;
}

std::unique_ptr<PcapngFormat> PcapngFormat::open(ChunkedInput& input, std::string& error) {
    error.clear();
    // The type is "\n\r\r\n", which a text file may begin with too: only the byte-order magic
    // says it is pcapng.
    constexpr std::size_t kProbe = kBlockHeader + 4;
    if (input.request(kProbe) < kProbe) {
        if (input.readError())
            error = readErrorText(input);
        return nullptr;
    }
    const std::uint32_t magic = loadU32Le(input.data() + kBlockHeader);
    if (magic != kByteOrderMagic && loadU32Be(input.data() + kBlockHeader) != kByteOrderMagic)
        return nullptr;
    std::unique_ptr<PcapngFormat> format(new PcapngFormat(input));
    format->order_.bigEndian = magic != kByteOrderMagic;
    const std::uint32_t length = format->order_.u32(input.data() + 4);
    constexpr std::size_t kShortest = kBlockHeader + kSectionFixed + kBlockTrailer;
    if (length < kShortest || length > kMaxFirstSectionHeader) {
        error = "Section Header Block in pcapng dump file has invalid length " + n(kShortest) +
                " < _" + n(length) + "_ < " + n(kMaxFirstSectionHeader) + " (BT_SHB_INSANE_MAX)";
        return nullptr;
    }
    const std::size_t have = input.request(length);
    if (have < length) {
        error =
            input.readError() ? readErrorText(input) : truncated(length - kProbe, have - kProbe);
        return nullptr;
    }
    const std::uint16_t major = format->order_.u16(input.data() + 12);
    const std::uint16_t minor = format->order_.u16(input.data() + 14);
    if (major != 1 || (minor != 0 && minor != 2)) {
        error = "unsupported pcapng savefile version " + n(major) + "." + n(minor);
        return nullptr;
    }
    input.consume(length);

    // The first frame needs an interface to be read by: a file whose blocks name none is no
    // capture.
    for (;;) {
        Block block;
        const BlockStep step = format->readBlock(block, error);
        if (step == BlockStep::End) {
            error = "the capture file has no Interface Description Blocks";
            return nullptr;
        }
        if (step == BlockStep::Failed)
            return nullptr;
        switch (block.type) {
        case kInterfaceDescription:
            if (!format->addInterface(block.body, error))
                return nullptr;
            return format;
        case kEnhancedPacket:
        case kSimplePacket:
        case kObsoletePacket:
            error = "the capture file has a packet block before any Interface Description Blocks";
            return nullptr;
        default:
            break;
        }
    }
}

PcapngFormat::BlockStep PcapngFormat::readBlock(Block& block, std::string& error) {
    input_.consume(pendingConsume_);
    pendingConsume_ = 0;
    std::size_t got = input_.request(kBlockHeader);
    if (got < kBlockHeader) {
        if (input_.readError()) {
            error = readErrorText(input_);
            return BlockStep::Failed;
        }
        if (got == 0)
            return BlockStep::End;
        error = truncated(kBlockHeader, got);
        return BlockStep::Failed;
    }
    const std::uint32_t type = order_.u32(input_.data());
    // A new section may be written in the other byte order; its magic says which.
    if (type == kSectionHeader && input_.request(kBlockHeader + 4) == kBlockHeader + 4) {
        const std::uint8_t* magic = input_.data() + kBlockHeader;
        if (loadU32Le(magic) == kByteOrderMagic)
            order_.bigEndian = false;
        else if (loadU32Be(magic) == kByteOrderMagic)
            order_.bigEndian = true;
    }
    const std::uint32_t length = order_.u32(input_.data() + 4);
    if (length < kBlockHeader + kBlockTrailer) {
        error = "block in pcapng dump file has a length of " + n(length) + " < " +
                n(kBlockHeader + kBlockTrailer);
        return BlockStep::Failed;
    }
    if (length % 4 != 0) {
        error = "block in pcapng dump file has a length of " + n(length) +
                " that is not a multiple of 4";
        return BlockStep::Failed;
    }
    if (length > kMaxBlock) {
        error = "pcapng block size " + n(length) + " > maximum " + n(kMaxBlock);
        return BlockStep::Failed;
    }
    got = input_.request(length);
    if (got < length) {
        error = input_.readError() ? readErrorText(input_)
                                   : truncated(length - kBlockHeader, got - kBlockHeader);
        return BlockStep::Failed;
    }
    if (order_.u32(input_.data() + length - kBlockTrailer) != length) {
        error = "block total length in header and trailer don't match";
        return BlockStep::Failed;
    }
    block.type = type;
    block.body = ByteView(input_.data() + kBlockHeader, length - kBlockHeader - kBlockTrailer);
    pendingConsume_ = length;
    return BlockStep::Read;
}

bool PcapngFormat::beginSection(ByteView body, std::string& error) {
    if (body.size() < kSectionFixed) {
        error = tooShort(kSectionHeader);
        return false;
    }
    if (order_.u32(body.data()) != kByteOrderMagic) {
        error = "the file has a section with a bad byte order magic field";
        return false;
    }
    const std::uint16_t major = order_.u16(body.data() + 4);
    if (major != 1) {
        error = "unknown pcapng savefile major version number " + n(major);
        return false;
    }
    // The section's blocks name its own interfaces, from 0 again.
    interfaces_.clear();
    return true;
}

bool PcapngFormat::addInterface(ByteView body, std::string& error) {
    constexpr std::size_t kFixed = 8; // link type, reserved, snapshot length
    if (body.size() < kFixed) {
        error = tooShort(kInterfaceDescription);
        return false;
    }
    if (interfaces_.size() >= kMaxInterfaces) {
        error = "more than " + n(kMaxInterfaces) + " interfaces in the file";
        return false;
    }
    Interface added;
    added.linkType = order_.u16(body.data());
    const std::uint32_t snapLength = order_.u32(body.data() + 4);
    added.snapLength =
        snapLength == 0 || snapLength > kMaxCapturedLength ? kMaxCapturedLength : snapLength;

    bool sawResolution = false;
    bool sawOffset = false;
    std::size_t at = kFixed;
    while (at < body.size()) {
        if (body.size() - at < 4) {
            error = tooShort(kInterfaceDescription);
            return false;
        }
        const std::uint16_t code = order_.u16(body.data() + at);
        const std::uint16_t length = order_.u16(body.data() + at + 2);
        const std::size_t padded = (std::size_t{length} + 3) & ~std::size_t{3};
        at += 4;
        if (body.size() - at < padded) {
            error = tooShort(kInterfaceDescription);
            return false;
        }
        const std::uint8_t* value = body.data() + at;
        at += padded;
        if (code == kOptionEnd) {
            if (length != 0) {
                error = "Interface Description Block has opt_endofopt option with length " +
                        n(length) + " != 0";
                return false;
            }
            break;
        }
        if (code == kOptionTimestampResolution) {
            if (length != 1) {
                error = "Interface Description Block has if_tsresol option with length " +
                        n(length) + " != 1";
                return false;
            }
            if (sawResolution) {
                error = "Interface Description Block has more than one if_tsresol option";
                return false;
            }
            sawResolution = true;
            // The high bit: a negative power of 2, else of 10.
            const unsigned exponent = value[0] & 0x7Fu;
            if ((value[0] & 0x80) != 0) {
                if (exponent > 63) {
                    error = "Interface Description Block if_tsresol option resolution 2^-" +
                            n(exponent) + " is too high";
                    return false;
                }
                added.ticksPerSecond = std::uint64_t{1} << exponent;
            } else {
                if (exponent > 19) {
                    error = "Interface Description Block if_tsresol option resolution 10^-" +
                            n(exponent) + " is too high";
                    return false;
                }
                added.ticksPerSecond = 1;
                for (unsigned i = 0; i < exponent; ++i)
                    added.ticksPerSecond *= 10;
            }
        } else if (code == kOptionTimestampOffset) {
            if (length != 8) {
                error = "Interface Description Block has if_tsoffset option with length " +
                        n(length) + " != 8";
                return false;
            }
            if (sawOffset) {
                error = "Interface Description Block has more than one if_tsoffset option";
                return false;
            }
            sawOffset = true;
            added.offsetSeconds = u64(order_, value);
        }
    }
    interfaces_.push_back(added);
    return true;
}

bool PcapngFormat::packetFrame(const Block& block, CapturedFrame& frame, std::string& error) {
    const ByteView body = block.body;
    std::uint32_t interface = 0;
    std::uint32_t captured = 0;
    std::uint64_t ticks = 0;
    std::size_t fixed = 0;
    if (block.type == kSimplePacket) {
        fixed = 4; // the original length; the frame is as much of it as the snapshot took
        if (body.size() < fixed) {
            error = tooShort(block.type);
            return false;
        }
        captured = order_.u32(body.data());
        if (!interfaces_.empty() && captured > interfaces_[0].snapLength)
            captured = interfaces_[0].snapLength;
    } else {
        fixed = 20; // interface, timestamp (high, low), captured and original length
        if (body.size() < fixed) {
            error = tooShort(block.type);
            return false;
        }
        interface =
            block.type == kEnhancedPacket ? order_.u32(body.data()) : order_.u16(body.data());
        ticks = std::uint64_t{order_.u32(body.data() + 4)} << 32 | order_.u32(body.data() + 8);
        captured = order_.u32(body.data() + 12);
    }
    if (interface >= interfaces_.size()) {
        error = "a packet arrived on interface " + n(interface) +
                ", but there's no Interface Description Block for that interface";
        return false;
    }
    const Interface& on = interfaces_[interface];
    if (captured > on.snapLength) {
        error = "invalid packet capture length " + n(captured) + ", bigger than snaplen of " +
                n(on.snapLength);
        return false;
    }
    if (body.size() - fixed < captured) {
        error = tooShort(block.type);
        return false;
    }
    const std::uint64_t seconds = ticks / on.ticksPerSecond + on.offsetSeconds;
    const std::uint64_t micros = microsOf(ticks % on.ticksPerSecond, on.ticksPerSecond);
    frame.linkType = on.linkType;
    frame.bytes = body.subspan(fixed, captured);
    // Wraps as the seconds do for a timestamp far beyond any clock's.
    frame.timestampMicros = static_cast<std::int64_t>(seconds * kMicrosPerSecond + micros);
    return true;
}

FrameStep PcapngFormat::failed() {
    done_ = FrameStep::Failed;
    return done_;
}

FrameStep PcapngFormat::next(CapturedFrame& frame, std::string& error) {
    while (done_ == FrameStep::Frame) {
        Block block;
        const BlockStep step = readBlock(block, error);
        if (step == BlockStep::End) {
            done_ = FrameStep::End;
            break;
        }
        if (step == BlockStep::Failed)
            return failed();
        switch (block.type) {
        case kEnhancedPacket:
        case kSimplePacket:
        case kObsoletePacket:
            if (!packetFrame(block, frame, error))
                return failed();
            return FrameStep::Frame;
        case kInterfaceDescription:
            if (!addInterface(block.body, error))
                return failed();
            break;
        case kSectionHeader:
            if (!beginSection(block.body, error))
                return failed();
            break;
        default:
            break; // statistics, name resolution, comments and the like
        }
    }
    return done_;
}

} // namespace av

/*
 * Appends integers and raw bytes to one growing buffer, in a byte order fixed when the buffer is
 * made. The classic pcap helpers write straight into it, while the pcapng helpers build a body in
 * a second buffer of the same order and hand it to pcapngBlock(), which adds type, lengths and
 * padding. A file has to begin with pcapHeader() or sectionHeader(), from which a reader learns
 * the byte order. Neither the order of calls nor the values are checked, so malformed files can be
 * written as well.
 */
#pragma once
// Capture files built byte by byte, in either byte order, for the reader's tests: classic pcap
// records and pcapng blocks, with every field under the test's control (damage included).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace av::test {

using Bytes = std::vector<std::uint8_t>;

class FileBytes {
public:
    explicit FileBytes(bool bigEndian = false) : bigEndian_(bigEndian) {}

    FileBytes& u8(std::uint8_t v) {
        bytes.push_back(v);
        return *this;
    }
    FileBytes& u16(std::uint16_t v) { return put(v, 2); }
    FileBytes& u32(std::uint32_t v) { return put(v, 4); }
    FileBytes& u64(std::uint64_t v) {
        return bigEndian_
                   ? u32(static_cast<std::uint32_t>(v >> 32)).u32(static_cast<std::uint32_t>(v))
                   : u32(static_cast<std::uint32_t>(v)).u32(static_cast<std::uint32_t>(v >> 32));
    }
    FileBytes& raw(const Bytes& more) {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return *this;
    }
    // Pads the whole buffer, not the last value, so what came before that value must already end
    // on a multiple of 4.
    FileBytes& padTo4() {
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
        return *this;
    }
    bool bigEndian() const { return bigEndian_; }

    Bytes bytes;

private:
    FileBytes& put(std::uint64_t v, int width) {
        for (int i = 0; i < width; ++i) {
            // For 0x1234 in two bytes, big-endian shifts by 8 then 0 and writes 12 34;
            // little-endian shifts by 0 then 8 and writes 34 12.
            const int shift = bigEndian_ ? 8 * (width - 1 - i) : 8 * i;
            bytes.push_back(static_cast<std::uint8_t>(v >> shift));
        }
        return *this;
    }

    bool bigEndian_;
};

// Written in the file's own byte order, the magic tells a reader which order was used:
// little-endian gives D4 C3 B2 A1.
inline constexpr std::uint32_t kPcapMicros = 0xA1B2C3D4;
inline constexpr std::uint32_t kPcapNanos = 0xA1B23C4D;
inline constexpr std::uint32_t kPcapLongRecords = 0xA1B2CD34;

// A classic pcap file header.
inline FileBytes pcapHeader(bool bigEndian, std::uint32_t magic, std::uint32_t linkType,
                            std::uint32_t snapLength = 262144, std::uint16_t major = 2,
                            std::uint16_t minor = 4) {
    FileBytes f(bigEndian);
    f.u32(magic).u16(major).u16(minor).u32(0).u32(0).u32(snapLength).u32(linkType);
    return f;
}

// A classic pcap record; `captured` is the field as written (the frame's size unless given).
inline void pcapRecord(FileBytes& f, std::uint32_t seconds, std::uint32_t fraction,
                       const Bytes& frame, std::int64_t captured = -1, std::int64_t original = -1) {
    const auto size = static_cast<std::uint32_t>(frame.size());
    f.u32(seconds).u32(fraction);
    // A negative value means the frame's size. The parameter is 64 bits wide so that every 32-bit
    // length can still be asked for. The frame is written whole regardless: 60 bytes with captured
    // 100 give a record that claims more than it holds.
    f.u32(captured < 0 ? size : static_cast<std::uint32_t>(captured));
    f.u32(original < 0 ? size : static_cast<std::uint32_t>(original));
    f.raw(frame);
}

// pcapng blocks: type, total length, body padded to 4, total length again.
inline void pcapngBlock(FileBytes& f, std::uint32_t type, const Bytes& body) {
    Bytes padded = body;
    while (padded.size() % 4 != 0)
        padded.push_back(0);
    // The 12 bytes are the type and the two lengths. A body of 5 bytes is padded to 8 and gives
    // 20.
    const auto length = static_cast<std::uint32_t>(12 + padded.size());
    f.u32(type).u32(length).raw(padded).u32(length);
}

inline void sectionHeader(FileBytes& f, std::uint16_t major = 1, std::uint16_t minor = 0) {
    FileBytes body(f.bigEndian());
    // All ones in the section length means that it is not stated.
    body.u32(0x1A2B3C4D).u16(major).u16(minor).u64(~std::uint64_t{0});
    // This block type reads the same in both byte orders, so a reader can recognise it before it
    // knows the order.
    pcapngBlock(f, 0x0A0D0D0A, body.bytes);
}

// An option of an interface description: code, length, value padded to 4.
struct Option {
    std::uint16_t code;
    Bytes value;
};

inline void interfaceDescription(FileBytes& f, std::uint16_t linkType,
                                 std::uint32_t snapLength = 262144,
                                 const std::vector<Option>& options = {}) {
    FileBytes body(f.bigEndian());
    body.u16(linkType).u16(0).u32(snapLength);
    for (const Option& o : options) {
        // The length field leaves the padding out: a one-byte value has length 1 but takes up 8
        // bytes with its code, length and three zeros.
        body.u16(o.code).u16(static_cast<std::uint16_t>(o.value.size())).raw(o.value).padTo4();
    }
    // Code 0 with length 0 ends the list, and is written just when there are options to end.
    if (!options.empty())
        body.u16(0).u16(0);
    pcapngBlock(f, 1, body.bytes);
}

inline void enhancedPacket(FileBytes& f, std::uint32_t interface, std::uint64_t ticks,
                           const Bytes& frame, std::int64_t captured = -1) {
    FileBytes body(f.bigEndian());
    const auto size = static_cast<std::uint32_t>(frame.size());
    // The time goes out as two 32-bit halves, high half first in either byte order. u64() would
    // swap them in a little-endian file.
    body.u32(interface).u32(static_cast<std::uint32_t>(ticks >> 32));
    body.u32(static_cast<std::uint32_t>(ticks));
    body.u32(captured < 0 ? size : static_cast<std::uint32_t>(captured)).u32(size).raw(frame);
    pcapngBlock(f, 6, body.bytes);
}

// This block has no interface and no time. An original length above the frame's size describes a
// packet cut short in capture.
inline void simplePacket(FileBytes& f, const Bytes& frame, std::int64_t original = -1) {
    FileBytes body(f.bigEndian());
    body.u32(original < 0 ? static_cast<std::uint32_t>(frame.size())
                          : static_cast<std::uint32_t>(original));
    body.raw(frame);
    pcapngBlock(f, 3, body.bytes);
}

inline void obsoletePacket(FileBytes& f, std::uint16_t interface, std::uint64_t ticks,
                           const Bytes& frame) {
    FileBytes body(f.bigEndian());
    const auto size = static_cast<std::uint32_t>(frame.size());
    // Here the interface number has 16 bits, and the zero after it is the count of dropped
    // packets.
    body.u16(interface).u16(0).u32(static_cast<std::uint32_t>(ticks >> 32));
    body.u32(static_cast<std::uint32_t>(ticks)).u32(size).u32(size).raw(frame);
    pcapngBlock(f, 2, body.bytes);
}

// Works on a copy, so the caller's bytes stay whole. `dropped` must not exceed the size, because
// the subtraction is unsigned.
inline Bytes cut(Bytes bytes, std::size_t dropped) {
    bytes.resize(bytes.size() - dropped);
    return bytes;
}

} // namespace av::test

#pragma once
// Writes a classic pcap file of Ethernet frames by hand (the file format's own layout, not
// libpcap's writer), so replay tests can make the captures they read.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace av::test {

class PcapWriter {
public:
    explicit PcapWriter(const std::filesystem::path& file)
        : out_(file, std::ios::binary | std::ios::trunc) {
        u32(0xA1B2C3D4); // microsecond timestamps, this host's byte order
        u16(2);
        u16(4);
        u32(0); // time zone
        u32(0); // accuracy
        u32(65535);
        u32(1); // Ethernet
    }

    // One IPv4 datagram in an Ethernet frame, stamped `micros` after the Unix epoch.
    void add(std::int64_t micros, const std::vector<std::uint8_t>& datagram) {
        static constexpr std::uint8_t kHead[14] = {0x02, 0, 0, 0, 0, 1,    0x02,
                                                   0,    0, 0, 0, 2, 0x08, 0x00};
        const auto length = static_cast<std::uint32_t>(sizeof kHead + datagram.size());
        u32(static_cast<std::uint32_t>(micros / 1000000));
        u32(static_cast<std::uint32_t>(micros % 1000000));
        u32(length);
        u32(length);
        out_.write(reinterpret_cast<const char*>(kHead), sizeof kHead);
        out_.write(reinterpret_cast<const char*>(datagram.data()),
                   static_cast<std::streamsize>(datagram.size()));
    }

    void close() { out_.close(); }

private:
    void u32(std::uint32_t v) { out_.write(reinterpret_cast<const char*>(&v), 4); }
    void u16(std::uint16_t v) { out_.write(reinterpret_cast<const char*>(&v), 2); }

    std::ofstream out_;
};

} // namespace av::test

#pragma once
// Capture files for the tests and tools: pcap files through libpcap's own writer (link
// PkgConfig::PCAP), frame by frame or all at once, and pcapng files built block by block
// (libpcap cannot write those).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include <pcap/pcap.h>

namespace av::test {

struct Frame {
    std::vector<std::uint8_t> bytes;
    std::int64_t seconds = 0;
    std::int64_t fraction = 0; // micro- or nanoseconds, as the file's precision says
};

// An IPv4 datagram in an Ethernet frame from 02:00:00:00:00:02 to 02:00:00:00:00:01.
inline std::vector<std::uint8_t> inEthernet(const std::vector<std::uint8_t>& datagram) {
    std::vector<std::uint8_t> frame = {0x02, 0, 0, 0, 0, 1, 0x02, 0, 0, 0, 0, 2, 0x08, 0x00};
    frame.insert(frame.end(), datagram.begin(), datagram.end());
    return frame;
}

class PcapWriter {
public:
    // `linkType` is a DLT_ value; `nanoseconds` chooses the precision of the frames' fraction.
    explicit PcapWriter(const std::filesystem::path& file, int linkType = DLT_EN10MB,
                        int snapLength = 262144, bool nanoseconds = false) {
        dead_ = pcap_open_dead_with_tstamp_precision(linkType, snapLength,
                                                     nanoseconds ? PCAP_TSTAMP_PRECISION_NANO
                                                                 : PCAP_TSTAMP_PRECISION_MICRO);
        if (dead_ != nullptr)
            dumper_ = pcap_dump_open(dead_, file.c_str());
    }
    ~PcapWriter() { close(); }

    PcapWriter(const PcapWriter&) = delete;
    PcapWriter& operator=(const PcapWriter&) = delete;

    bool ok() const { return dumper_ != nullptr; }

    void add(const std::uint8_t* bytes, std::size_t size, std::int64_t seconds,
             std::int64_t fraction) {
        if (dumper_ == nullptr)
            return;
        pcap_pkthdr header{};
        header.ts.tv_sec = static_cast<time_t>(seconds);
        header.ts.tv_usec = static_cast<suseconds_t>(fraction);
        header.caplen = static_cast<bpf_u_int32>(size);
        header.len = header.caplen;
        pcap_dump(reinterpret_cast<unsigned char*>(dumper_), &header, bytes);
    }
    void add(const Frame& frame) {
        add(frame.bytes.data(), frame.bytes.size(), frame.seconds, frame.fraction);
    }
    // One IPv4 datagram in an Ethernet frame (inEthernet), stamped `micros` after the Unix
    // epoch; for a file of microsecond precision.
    void addDatagram(std::int64_t micros, const std::vector<std::uint8_t>& datagram) {
        const std::vector<std::uint8_t> frame = inEthernet(datagram);
        add(frame.data(), frame.size(), micros / 1000000, micros % 1000000);
    }

    void close() {
        if (dumper_ != nullptr)
            pcap_dump_close(dumper_);
        if (dead_ != nullptr)
            pcap_close(dead_);
        dumper_ = nullptr;
        dead_ = nullptr;
    }

private:
    pcap_t* dead_ = nullptr;
    pcap_dumper_t* dumper_ = nullptr;
};

inline bool writePcap(const std::filesystem::path& file, int linkType,
                      const std::vector<Frame>& frames, bool nanoseconds = false,
                      int snapLength = 262144) {
    PcapWriter writer(file, linkType, snapLength, nanoseconds);
    if (!writer.ok())
        return false;
    for (const Frame& f : frames)
        writer.add(f);
    return true;
}

class PcapngBuilder {
public:
    // A section header and one interface of `linkType` with microsecond timestamps.
    explicit PcapngBuilder(std::uint16_t linkType) {
        block(0x0A0D0D0A,
              {0x4D, 0x3C, 0x2B, 0x1A, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
        std::vector<std::uint8_t> idb;
        put16(idb, linkType);
        put16(idb, 0);
        put32(idb, 262144);
        block(1, idb);
    }

    void packet(const std::vector<std::uint8_t>& bytes, std::uint64_t micros) {
        std::vector<std::uint8_t> epb;
        put32(epb, 0);
        put32(epb, static_cast<std::uint32_t>(micros >> 32));
        put32(epb, static_cast<std::uint32_t>(micros));
        put32(epb, static_cast<std::uint32_t>(bytes.size()));
        put32(epb, static_cast<std::uint32_t>(bytes.size()));
        epb.insert(epb.end(), bytes.begin(), bytes.end());
        while (epb.size() % 4 != 0)
            epb.push_back(0);
        block(6, epb);
    }

    bool write(const std::filesystem::path& file) const {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data_.data()),
                  static_cast<std::streamsize>(data_.size()));
        return static_cast<bool>(out);
    }

private:
    static void put16(std::vector<std::uint8_t>& v, std::uint16_t x) {
        v.push_back(static_cast<std::uint8_t>(x));
        v.push_back(static_cast<std::uint8_t>(x >> 8));
    }
    static void put32(std::vector<std::uint8_t>& v, std::uint32_t x) {
        for (int i = 0; i < 4; ++i)
            v.push_back(static_cast<std::uint8_t>(x >> (8 * i)));
    }
    void block(std::uint32_t type, const std::vector<std::uint8_t>& body) {
        const auto length = static_cast<std::uint32_t>(12 + body.size());
        put32(data_, type);
        put32(data_, length);
        data_.insert(data_.end(), body.begin(), body.end());
        put32(data_, length);
    }

    std::vector<std::uint8_t> data_;
};

} // namespace av::test

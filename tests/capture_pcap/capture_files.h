/*
 * Writes small capture files with chosen bytes and timestamps, so that tests can read them back
 * from disk. writePcap takes all frames at once and reports failure by its result, while
 * PcapngBuilder gathers blocks in memory, its constructor adding the two that must come before any
 * packet, and writes them out on request. freshFolder gives each test a place for its files.
 */
#pragma once
// Capture files for the tests: pcap files through libpcap's own writer, and pcapng files
// built block by block (libpcap cannot write those).

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <pcap/pcap.h>
#include <unistd.h>

namespace av::test {

struct Frame {
    std::vector<std::uint8_t> bytes;
    std::int64_t seconds = 0;
    std::int64_t fraction = 0; // micro- or nanoseconds, as the file's precision says
};

// Opens a "dead" handle, one without a device, because libpcap's dump functions take link type,
// snap length and timestamp precision from a handle. False means that the handle or the file could
// not be opened.
inline bool writePcap(const std::filesystem::path& file, int linkType,
                      const std::vector<Frame>& frames, bool nanoseconds = false,
                      int snapLength = 262144) {
    pcap_t* dead = pcap_open_dead_with_tstamp_precision(linkType, snapLength,
                                                        nanoseconds ? PCAP_TSTAMP_PRECISION_NANO
                                                                    : PCAP_TSTAMP_PRECISION_MICRO);
    if (dead == nullptr)
        return false;
    pcap_dumper_t* dumper = pcap_dump_open(dead, file.c_str());
    if (dumper == nullptr) {
        pcap_close(dead);
        return false;
    }
    for (const Frame& f : frames) {
        pcap_pkthdr header{};
        header.ts.tv_sec = f.seconds;
        // With a nanosecond handle libpcap takes tv_usec as nanoseconds, so the fraction goes in
        // unscaled.
        header.ts.tv_usec = f.fraction;
        header.caplen = static_cast<bpf_u_int32>(f.bytes.size());
        // Equal lengths say that the frame was captured whole.
        header.len = header.caplen;
        // pcap_dump has the signature of a pcap_loop callback, so the dumper is passed as its user
        // pointer.
        pcap_dump(reinterpret_cast<unsigned char*>(dumper), &header, f.bytes.data());
    }
    pcap_dump_close(dumper);
    pcap_close(dead);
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
        // The 64-bit time goes in as two words, the high one first, though each word is
        // little-endian: 0x100000005 becomes 1, then 5.
        put32(epb, static_cast<std::uint32_t>(micros >> 32));
        put32(epb, static_cast<std::uint32_t>(micros));
        put32(epb, static_cast<std::uint32_t>(bytes.size()));
        put32(epb, static_cast<std::uint32_t>(bytes.size()));
        epb.insert(epb.end(), bytes.begin(), bytes.end());
        // Blocks are padded to a multiple of 4, while the two sizes above keep the true length. A
        // 5-byte frame makes a body of 20 + 5 = 25 bytes, padded to 28.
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
    // Shifts give little-endian bytes whatever the byte order of the host.
    static void put16(std::vector<std::uint8_t>& v, std::uint16_t x) {
        v.push_back(static_cast<std::uint8_t>(x));
        v.push_back(static_cast<std::uint8_t>(x >> 8));
    }
    static void put32(std::vector<std::uint8_t>& v, std::uint32_t x) {
        for (int i = 0; i < 4; ++i)
            v.push_back(static_cast<std::uint8_t>(x >> (8 * i)));
    }
    // The total length stands both before and after the body and counts itself: 12 is the type and
    // the two lengths, so an 8-byte body gives 20. The body must already be padded to a multiple
    // of 4.
    void block(std::uint32_t type, const std::vector<std::uint8_t>& body) {
        const auto length = static_cast<std::uint32_t>(12 + body.size());
        put32(data_, type);
        put32(data_, length);
        data_.insert(data_.end(), body.begin(), body.end());
        put32(data_, length);
    }

    std::vector<std::uint8_t> data_;
};

// A fresh, empty folder under the test temp folder.
inline std::filesystem::path freshFolder(const std::string& name) {
    // The process id keeps test processes that run at the same time apart; `name` separates the
    // folders within one process.
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) /
                                         ("capture_pcap_" + std::to_string(getpid()) + "_" + name);
    // An earlier process may have had the same id, so anything left under this name is removed
    // first.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

} // namespace av::test

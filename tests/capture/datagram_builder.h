#pragma once
// Builds IPv4 datagrams carrying a TCP header and payload, with both checksums computed here,
// apart from the code under test.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace av::test {

struct DatagramSpec {
    std::array<std::uint8_t, 4> source{10, 0, 0, 5};
    std::array<std::uint8_t, 4> destination{192, 168, 0, 2};
    std::uint16_t sourcePort = 3000;
    std::uint16_t destinationPort = 7915;
    std::uint8_t protocol = 6;
    std::uint8_t flags = 0x18;      // PSH+ACK
    std::size_t ipOptionBytes = 0;  // multiple of 4
    std::size_t tcpOptionBytes = 0; // multiple of 4
    std::vector<std::uint8_t> payload;
    // Protocol value put in the pseudo-header; by default the header's own.
    std::optional<std::uint8_t> pseudoHeaderProtocol;
    // TCP sequence number; by default each datagram of a flow (addresses and ports) follows
    // the one built before it, as a sender's segments do.
    std::optional<std::uint32_t> sequence;
};

// The next sequence number of a flow, for datagrams built without one.
inline std::uint32_t nextSequence(const DatagramSpec& fields) {
    static std::map<std::vector<std::uint8_t>, std::uint32_t> next;
    std::vector<std::uint8_t> flow(fields.source.begin(), fields.source.end());
    flow.insert(flow.end(), fields.destination.begin(), fields.destination.end());
    for (const std::uint16_t port : {fields.sourcePort, fields.destinationPort}) {
        flow.push_back(static_cast<std::uint8_t>(port >> 8));
        flow.push_back(static_cast<std::uint8_t>(port));
    }
    const auto [it, added] = next.try_emplace(flow, 0xA1000007u);
    const std::uint32_t sequence = it->second;
    it->second += static_cast<std::uint32_t>(fields.payload.size());
    return sequence;
}

inline DatagramSpec withPayload(std::vector<std::uint8_t> payload) {
    DatagramSpec fields;
    fields.payload = std::move(payload);
    return fields;
}

// Offsets of the stored checksums.
inline constexpr std::size_t kIpChecksumOffset = 10;
inline constexpr std::size_t kTcpChecksumOffset = 16; // from the TCP header start

// Plain 32-bit sum of big-endian words, folded the long way.
inline std::uint16_t referenceChecksum(const std::vector<std::uint8_t>& bytes) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        const std::uint32_t high = bytes[i];
        const std::uint32_t low = i + 1 < bytes.size() ? bytes[i + 1] : 0;
        sum += high * 256 + low;
    }
    while (sum > 0xFFFF)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<std::uint16_t>(0xFFFF - sum);
}

inline std::vector<std::uint8_t> buildDatagram(const DatagramSpec& fields) {
    const std::size_t ihl = 20 + fields.ipOptionBytes;
    const std::size_t thl = 20 + fields.tcpOptionBytes;
    const std::size_t total = ihl + thl + fields.payload.size();
    std::vector<std::uint8_t> d(total, 0);

    d[0] = static_cast<std::uint8_t>(0x40 | (ihl / 4));
    d[2] = static_cast<std::uint8_t>(total >> 8);
    d[3] = static_cast<std::uint8_t>(total);
    d[4] = 0x12; // identification
    d[5] = 0x34;
    d[6] = 0x40; // don't fragment
    d[8] = 64;
    d[9] = fields.protocol;
    for (std::size_t i = 0; i < 4; ++i) {
        d[12 + i] = fields.source[i];
        d[16 + i] = fields.destination[i];
    }
    for (std::size_t i = 20; i < ihl; ++i)
        d[i] = 0x01; // NOP options

    std::uint8_t* tcp = d.data() + ihl;
    tcp[0] = static_cast<std::uint8_t>(fields.sourcePort >> 8);
    tcp[1] = static_cast<std::uint8_t>(fields.sourcePort);
    tcp[2] = static_cast<std::uint8_t>(fields.destinationPort >> 8);
    tcp[3] = static_cast<std::uint8_t>(fields.destinationPort);
    const std::uint32_t sequence = fields.sequence ? *fields.sequence : nextSequence(fields);
    for (std::size_t i = 0; i < 4; ++i)
        tcp[4 + i] = static_cast<std::uint8_t>(sequence >> (24 - 8 * i));
    tcp[8] = 0xB2; // acknowledgement number
    tcp[11] = 0x09;
    tcp[12] = static_cast<std::uint8_t>((thl / 4) << 4);
    tcp[13] = fields.flags;
    tcp[14] = 0xFA; // window
    tcp[15] = 0xF0;
    for (std::size_t i = 20; i < thl; ++i)
        tcp[i] = 0x01;
    for (std::size_t i = 0; i < fields.payload.size(); ++i)
        tcp[thl + i] = fields.payload[i];

    const std::uint16_t ipSum =
        referenceChecksum(std::vector<std::uint8_t>(d.begin(), d.begin() + ihl));
    d[kIpChecksumOffset] = static_cast<std::uint8_t>(ipSum >> 8);
    d[kIpChecksumOffset + 1] = static_cast<std::uint8_t>(ipSum);

    const std::size_t tcpLength = total - ihl;
    std::vector<std::uint8_t> pseudo(d.begin() + 12, d.begin() + 20);
    pseudo.push_back(0);
    pseudo.push_back(fields.pseudoHeaderProtocol.value_or(fields.protocol));
    pseudo.push_back(static_cast<std::uint8_t>(tcpLength >> 8));
    pseudo.push_back(static_cast<std::uint8_t>(tcpLength));
    pseudo.insert(pseudo.end(), d.begin() + static_cast<std::ptrdiff_t>(ihl), d.end());
    const std::uint16_t tcpSum = referenceChecksum(pseudo);
    tcp[kTcpChecksumOffset] = static_cast<std::uint8_t>(tcpSum >> 8);
    tcp[kTcpChecksumOffset + 1] = static_cast<std::uint8_t>(tcpSum);
    return d;
}

inline void setTotalLength(std::vector<std::uint8_t>& d, std::uint16_t total) {
    d[2] = static_cast<std::uint8_t>(total >> 8);
    d[3] = static_cast<std::uint8_t>(total);
}

} // namespace av::test

// Writes a copy of a capture whose game frames are cut across TCP segments: in each direction
// of every connection to or from PORT, a data segment hands the last bytes of what it carries
// to the next data segment of that direction, so most segments end inside a frame (a
// message's header included) and the next one begins with the rest, as a sender that packs
// its messages into full segments does. The byte streams stay exactly as they were; only the
// segments' limits move (no segment grows beyond 1448 bytes of payload, none becomes empty).
// Every datagram stays where it was, with its timestamp; sequence numbers follow the new
// limits, an acknowledgement never covers bytes that were not yet sent, and the lengths and
// checksums are made again (a checksum that was wrong stays wrong). A segment that opens or
// closes a connection (SYN, FIN, RST), other ports, other protocols and a direction's last
// data segment (or one that the next does not follow on exactly) hand nothing on.
// Ethernet (DLT_EN10MB) captures of IPv4 only.
//
//   cut_capture IN OUT [PORT]          (default port 7915)
//
// Builds alone (no project library): c++ -std=c++20 -I. bench/cut_capture.cpp -lpcap

#include "tests/support/pcap/pcap_writer.h"

#include <pcap/pcap.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <tuple>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kMaxPayload = 1448;

std::uint16_t get16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}
std::uint32_t get32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(get16(p)) << 16 | get16(p + 2);
}
void put16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v >> 8);
    p[1] = static_cast<std::uint8_t>(v);
}
void put32(std::uint8_t* p, std::uint32_t v) {
    put16(p, static_cast<std::uint16_t>(v >> 16));
    put16(p + 2, static_cast<std::uint16_t>(v));
}

std::uint16_t checksum(const std::uint8_t* p, std::size_t n, std::uint32_t sum = 0) {
    for (std::size_t i = 0; i + 1 < n; i += 2)
        sum += get16(p + i);
    if (n % 2)
        sum += static_cast<std::uint32_t>(p[n - 1] << 8);
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<std::uint16_t>(~sum);
}

// The TCP checksum of the segment at `tcp` (`length` bytes, checksum field included) inside
// the IPv4 header `ip`: 0 when the segment is intact.
std::uint16_t tcpChecksum(const std::uint8_t* ip, const std::uint8_t* tcp, std::size_t length) {
    std::uint32_t pseudo = 6 + static_cast<std::uint32_t>(length);
    for (int i = 12; i < 20; i += 2)
        pseudo += get16(ip + i);
    return checksum(tcp, length, pseudo);
}

// One direction of a connection: source address and port, destination address and port.
using Key = std::tuple<std::uint32_t, std::uint16_t, std::uint32_t, std::uint16_t>;

// A TCP segment of the game port inside a captured frame.
struct Segment {
    std::size_t ip = 0, tcp = 0, payload = 0, end = 0; // offsets in the frame
    Key direction;
    Key reverse;
    std::uint32_t seq = 0, ack = 0;
    std::uint8_t flags = 0;
    std::size_t size() const { return end - payload; }
    bool opensOrCloses() const { return (flags & 0x07) != 0; }
};

bool parse(const std::uint8_t* f, std::size_t n, std::uint16_t port, Segment& s) {
    if (n < 14 + 20 || get16(f + 12) != 0x0800)
        return false;
    s.ip = 14;
    const std::uint8_t* ip = f + s.ip;
    const std::size_t ihl = (ip[0] & 0x0F) * 4u;
    const std::size_t total = get16(ip + 2);
    if ((ip[0] >> 4) != 4 || ihl < 20 || ip[9] != 6 || (get16(ip + 6) & 0x3FFF) != 0 ||
        total < ihl + 20 || s.ip + total > n)
        return false;
    s.tcp = s.ip + ihl;
    const std::uint8_t* tcp = f + s.tcp;
    const std::size_t offset = (tcp[12] >> 4) * 4u;
    if (offset < 20 || ihl + offset > total)
        return false;
    const std::uint16_t from = get16(tcp), to = get16(tcp + 2);
    if (from != port && to != port)
        return false;
    s.payload = s.tcp + offset;
    s.end = s.ip + total;
    s.direction = {get32(ip + 12), from, get32(ip + 16), to};
    s.reverse = {get32(ip + 16), to, get32(ip + 12), from};
    s.seq = get32(tcp + 4);
    s.ack = get32(tcp + 8);
    s.flags = tcp[13];
    return true;
}

// Reads every frame of `file` in order, handing each to `take(header, bytes)`.
template <typename Take> bool readAll(const char* file, Take&& take, int* linkType = nullptr) {
    char error[PCAP_ERRBUF_SIZE];
    pcap_t* in = pcap_open_offline(file, error);
    if (!in) {
        std::fprintf(stderr, "cut_capture: %s\n", error);
        return false;
    }
    if (linkType)
        *linkType = pcap_datalink(in);
    pcap_pkthdr* header = nullptr;
    const std::uint8_t* bytes = nullptr;
    int status = 0;
    while ((status = pcap_next_ex(in, &header, &bytes)) == 1)
        take(*header, bytes);
    pcap_close(in);
    if (status != PCAP_ERROR_BREAK) {
        std::fprintf(stderr, "cut_capture: %s breaks off\n", file);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: %s IN OUT [PORT]\n", argv[0]);
        return 2;
    }
    const auto port = static_cast<std::uint16_t>(argc > 3 ? std::atoi(argv[3]) : 7915);

    // First pass: how many bytes each data segment hands on (carry, by frame number), chosen
    // knowing the size of the next data segment of its direction.
    struct Latest {
        std::size_t frame;
        std::size_t holds; // its own bytes and those it receives
        std::uint32_t end; // the byte after its own payload
    };
    std::vector<std::size_t> carry;
    std::map<Key, Latest> latest;
    int linkType = 0;
    std::uint32_t counter = 0;
    const bool read = readAll(
        argv[1],
        [&](const pcap_pkthdr& h, const std::uint8_t* bytes) {
            const std::size_t i = carry.size();
            carry.push_back(0);
            Segment s;
            if (!parse(bytes, h.caplen, port, s))
                return;
            if (s.opensOrCloses()) {
                latest.erase(s.direction);
                return;
            }
            if (s.size() == 0)
                return;
            std::size_t in = 0;
            const auto previous = latest.find(s.direction);
            // A fixed scramble of the count picks the cuts; about one hand-over in four is
            // left out, so some segments still end on a frame.
            const std::uint32_t pick = ++counter * 2654435761u;
            if (previous != latest.end() && previous->second.end == s.seq &&
                previous->second.holds > 1 && s.size() < kMaxPayload && (pick >> 30) != 0) {
                const std::size_t most =
                    std::min(previous->second.holds - 1, kMaxPayload - s.size());
                in = 1 + (pick >> 7) % most;
                carry[previous->second.frame] = in;
            }
            latest[s.direction] = {i, in + s.size(), s.seq + static_cast<std::uint32_t>(s.size())};
        },
        &linkType);
    if (!read)
        return 1;
    if (linkType != DLT_EN10MB) {
        std::fprintf(stderr, "cut_capture: %s is not an Ethernet capture\n", argv[1]);
        return 1;
    }

    av::test::PcapWriter out(argv[2], DLT_EN10MB, 65535);
    if (!out.ok()) {
        std::fprintf(stderr, "cut_capture: cannot write %s\n", argv[2]);
        return 1;
    }
    std::map<Key, Bytes> held;           // bytes handed on, not yet sent
    std::map<Key, std::uint32_t> sentTo; // each direction's next sequence number as sent
    Bytes frame;
    std::size_t index = 0, recut = 0;
    const bool wrote = readAll(argv[1], [&](const pcap_pkthdr& h, const std::uint8_t* bytes) {
        const std::size_t i = index++;
        Segment s;
        if (!parse(bytes, h.caplen, port, s)) {
            out.add(bytes, h.caplen, h.ts.tv_sec, h.ts.tv_usec);
            return;
        }
        const bool ipIntact = checksum(bytes + s.ip, s.tcp - s.ip) == 0;
        const bool tcpIntact = tcpChecksum(bytes + s.ip, bytes + s.tcp, s.end - s.tcp) == 0;
        Bytes& pending = held[s.direction];
        const std::uint32_t seq = s.seq - static_cast<std::uint32_t>(pending.size());
        std::size_t size = s.size();
        frame.assign(bytes, bytes + h.caplen);
        if (s.size() > 0 && (!pending.empty() || carry[i] != 0)) {
            Bytes payload = pending;
            payload.insert(payload.end(), bytes + s.payload, bytes + s.end);
            size = payload.size() - carry[i];
            pending.assign(payload.begin() + static_cast<std::ptrdiff_t>(size), payload.end());
            payload.resize(size);
            frame.resize(s.payload);
            frame.insert(frame.end(), payload.begin(), payload.end());
            frame.insert(frame.end(), bytes + s.end, bytes + h.caplen); // Ethernet padding
            ++recut;
        }
        std::uint8_t* ip = frame.data() + s.ip;
        std::uint8_t* tcp = frame.data() + s.tcp;
        const std::size_t tcpLength = s.payload - s.tcp + size;
        put16(ip + 2, static_cast<std::uint16_t>(s.tcp - s.ip + tcpLength));
        put32(tcp + 4, seq);
        sentTo[s.direction] = seq + static_cast<std::uint32_t>(size) + ((s.flags & 0x03) ? 1 : 0);
        const auto reverse = sentTo.find(s.reverse);
        if ((s.flags & 0x10) && reverse != sentTo.end() &&
            static_cast<std::int32_t>(s.ack - reverse->second) > 0)
            put32(tcp + 8, reverse->second);
        put16(ip + 10, 0);
        put16(ip + 10, checksum(ip, s.tcp - s.ip) ^ (ipIntact ? 0 : 0x5A5A));
        put16(tcp + 16, 0);
        put16(tcp + 16, tcpChecksum(ip, tcp, tcpLength) ^ (tcpIntact ? 0 : 0x5A5A));
        out.add(frame.data(), frame.size(), h.ts.tv_sec, h.ts.tv_usec);
    });
    if (!wrote)
        return 1;
    for (const auto& [direction, bytes] : held) {
        if (!bytes.empty()) {
            std::fprintf(stderr, "cut_capture: %zu bytes were handed on and never sent\n",
                         bytes.size());
            return 1;
        }
    }
    std::printf("%zu datagrams, %zu segments re-cut\n", index, recut);
    return 0;
}

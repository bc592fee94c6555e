// Writes a capture of a busy game server, for the replay benchmark: CLIENTS players on their
// own hosts connect to the server 10.88.0.1:7915 (handshake, login, the server's greeting and
// the answers to it, join), then fly: every 100 ms each client sends a flight state and
// acknowledges, and the server relays the other players' states to each client in full-size
// segments; now and then someone chats and the server hands the line to everyone; keep-alives
// every 30 s. At the end every client leaves and the connections close. Exactly DATAGRAMS
// datagrams, Ethernet frames in a pcap file, with correct checksums and sequence numbers.
//
//   write_game_capture FILE [DATAGRAMS [CLIENTS]]      (defaults 1000000 and 24)

#include "protocol/core/messages.h"
#include "tests/support/pcap/pcap_writer.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::array<std::uint8_t, 4> kServer{10, 88, 0, 1};
constexpr std::uint16_t kPort = 7915;
constexpr std::int64_t kStartMicros = 1203512700LL * 1000000; // 2008-02-20 13:05:00 UTC
constexpr std::int64_t kTickMicros = 100000;
constexpr std::size_t kMaxSegment = 1448;

// The Internet checksum: big-endian 16-bit words added up, carries folded back in, the result
// inverted. `sum` lets the caller add words that lie outside the buffer, as the TCP pseudo-header
// does. An odd last byte counts as the high half of a word: 01 02 03 gives 0x0102 + 0x0300 =
// 0x0402, so the result is 0xFBFD.
std::uint16_t checksum(const std::uint8_t* p, std::size_t n, std::uint32_t sum = 0) {
    for (std::size_t i = 0; i + 1 < n; i += 2)
        sum += static_cast<std::uint32_t>(p[i] << 8 | p[i + 1]);
    if (n % 2)
        sum += static_cast<std::uint32_t>(p[n - 1] << 8);
    // One fold may carry again, hence the loop: 0x1FFFF becomes 0x10000, then 1.
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<std::uint16_t>(~sum);
}

void put16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v >> 8);
    p[1] = static_cast<std::uint8_t>(v);
}
void put32(std::uint8_t* p, std::uint32_t v) {
    put16(p, static_cast<std::uint16_t>(v >> 16));
    put16(p + 2, static_cast<std::uint16_t>(v));
}

// One client's TCP connection. Both sequence numbers are the next one that side will send;
// Writer::segment reads and advances them, so segments must be written in the order they are sent.
struct Connection {
    std::array<std::uint8_t, 4> client;
    std::uint16_t clientPort;
    std::uint32_t clientSeq;
    std::uint32_t serverSeq;
    std::string user;
};

// Turns segments into Ethernet frames in the capture file and counts them, up to a limit.
class Writer {
public:
    Writer(const char* file, long long limit) : file_(file, DLT_EN10MB, 65535), limit_(limit) {}
    bool ok() const { return file_.ok(); }
    long long written() const { return written_; }
    bool full() const { return written_ >= limit_; }

    // One segment of the connection; `toServer` picks the direction.
    void segment(Connection& c, bool toServer, std::uint8_t flags, const Bytes& payload,
                 std::int64_t micros) {
        // Past the limit a segment is dropped before any sequence number or IP id moves, so
        // callers need not check and the file never holds more than `limit_` datagrams.
        if (full())
            return;
        const std::size_t total = 40 + payload.size();
        // The buffer is reused, so it is zeroed for each frame: both checksum fields must be 0
        // while their sums are made, and the fields not set below stay 0.
        frame_.assign(14 + total, 0);
        std::uint8_t* eth = frame_.data();
        const std::uint8_t serverMac[6] = {0x02, 0, 0, 0, 0, 1};
        // The client's last address octet tells the MAC addresses apart.
        const std::uint8_t clientMac[6] = {0x02, 0, 0, 0, 1, c.client[3]};
        std::copy(toServer ? serverMac : clientMac, (toServer ? serverMac : clientMac) + 6, eth);
        std::copy(toServer ? clientMac : serverMac, (toServer ? clientMac : serverMac) + 6,
                  eth + 6);
        eth[12] = 0x08;
        std::uint8_t* ip = eth + 14;
        ip[0] = 0x45;
        put16(ip + 2, static_cast<std::uint16_t>(total));
        put16(ip + 4, ipId_++);
        ip[6] = 0x40;
        ip[8] = 64;
        ip[9] = 6;
        const auto& src = toServer ? c.client : kServer;
        const auto& dst = toServer ? kServer : c.client;
        std::copy(src.begin(), src.end(), ip + 12);
        std::copy(dst.begin(), dst.end(), ip + 16);
        // Comes after every other field of the IP header is set, since the sum covers all 20
        // bytes.
        put16(ip + 10, checksum(ip, 20));

        std::uint8_t* tcp = ip + 20;
        put16(tcp, toServer ? c.clientPort : kPort);
        put16(tcp + 2, toServer ? kPort : c.clientPort);
        // A reference, so that the step at the end of this method moves the connection's own
        // counter.
        std::uint32_t& seq = toServer ? c.clientSeq : c.serverSeq;
        put32(tcp + 4, seq);
        // Acknowledges all that the other side has sent so far. The opening SYN has no ACK flag
        // and carries 0.
        put32(tcp + 8, (flags & 0x10) ? (toServer ? c.serverSeq : c.clientSeq) : 0);
        tcp[12] = 5 << 4;
        tcp[13] = flags;
        put16(tcp + 14, 64240);
        std::copy(payload.begin(), payload.end(), tcp + 20);
        const std::size_t tcpLength = 20 + payload.size();
        std::uint32_t pseudo = 0;
        // The pseudo-header: both addresses as four 16-bit words, then the protocol number 6 and
        // the TCP length.
        for (int i = 12; i < 20; i += 2)
            pseudo += static_cast<std::uint32_t>(ip[i] << 8 | ip[i + 1]);
        pseudo += 6 + static_cast<std::uint32_t>(tcpLength);
        put16(tcp + 16, checksum(tcp, tcpLength, pseudo));
        // SYN and FIN take up one sequence number although they carry no byte: flags 0x12 without
        // payload advance by 1, flags 0x18 with 80 bytes by 80.
        seq += static_cast<std::uint32_t>(payload.size()) + ((flags & 0x03) ? 1 : 0);

        file_.add(frame_.data(), frame_.size(), micros / 1000000, micros % 1000000);
        ++written_;
    }

private:
    av::test::PcapWriter file_;
    long long limit_;
    long long written_ = 0;
    std::uint16_t ipId_ = 1;
    Bytes frame_;
};

Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Depends on nothing but id and tick, so the state relayed to the others equals the one the player
// sent in that tick. Fuel falls from 15000 to 1 and starts again; g stays between 10 and 59.
av::FlightStateA state(std::uint32_t id, std::int64_t tick) {
    av::FlightStateA s;
    s.objectId = id;
    s.layoutVersion = 5;
    s.x = static_cast<float>(id * 100 + tick);
    s.y = 1000;
    s.z = static_cast<float>(tick);
    s.fuel = static_cast<std::uint16_t>(15000 - tick % 15000);
    s.g = static_cast<std::int8_t>(10 + (tick + id) % 50);
    return s;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: %s FILE [DATAGRAMS [CLIENTS]]\n", argv[0]);
        return 2;
    }
    const long long datagrams = argc > 2 ? std::atoll(argv[2]) : 1000000;
    const int clients = argc > 3 ? std::atoi(argv[3]) : 24;
    // Text that is no number reads as 0 and is refused here. The upper bound keeps k + 1 within
    // one address octet.
    if (datagrams < 1 || clients < 1 || clients > 200) {
        std::fprintf(stderr, "bad count\n");
        return 2;
    }
    // Every client's leave, its FIN, the server's FIN and the last ACK.
    const long long closing = 4LL * clients;
    Writer out(argv[1], datagrams);
    if (!out.ok()) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }

    std::vector<Connection> conns;
    for (int k = 0; k < clients; ++k) {
        Connection c;
        c.client = {10, 88, 1, static_cast<std::uint8_t>(k + 1)};
        c.clientPort = static_cast<std::uint16_t>(50001 + k);
        c.clientSeq = 1000000u * static_cast<std::uint32_t>(k + 1);
        c.serverSeq = 7000000u * static_cast<std::uint32_t>(k + 1);
        char name[16];
        std::snprintf(name, sizeof name, "pilot%02d", k + 1);
        c.user = name;
        conns.push_back(c);
    }

    // Arrival: handshake, login, the server's greeting, the answers, the join and the
    // server's announcement of the new aircraft.
    std::int64_t t = kStartMicros;
    // Each client's arrival takes eight segments within 1100 microseconds, and the next client
    // starts 20000 after it, so the arrivals do not overlap.
    for (std::size_t k = 0; k < conns.size(); ++k) {
        Connection& c = conns[k];
        out.segment(c, true, 0x02, {}, t);
        out.segment(c, false, 0x12, {}, t + 80);
        out.segment(c, true, 0x10, {}, t + 160);
        out.segment(c, true, 0x18, av::writeLogin(av::Login{av::UserName(c.user), 20080220u}),
                    t + 300);
        const Bytes field = av::writeFieldName(av::FieldName{"AVIORA_FIELD"});
        out.segment(c, false, 0x18, cat({field, av::writeType16(), av::writeType33()}), t + 500);
        out.segment(c, true, 0x18,
                    cat({av::writeAck({9, 0}), av::writeAck({10, 0}), av::writeAck({11, 0}), field,
                         av::writeType33(), av::writeAck({7, 0}), av::writeAck({4, 0})}),
                    t + 700);
        out.segment(c, true, 0x18,
                    av::writeJoin(av::Join{static_cast<std::uint32_t>(k % 4),
                                           av::ItemName(k % 2 ? "F-16C" : "F-15C"),
                                           av::ItemName("RW01_01")}),
                    t + 900);
        av::AddObject own;
        own.objectId = static_cast<std::uint32_t>(k + 1);
        own.aircraftName.assign(k % 2 ? "F-16C" : "F-15C");
        own.userName.assign(c.user);
        out.segment(c, false, 0x18, av::writeAddObject(own), t + 1100);
        t += 20000;
    }

    // Flight.
    std::int64_t tick = 0;
    // 1448 / 76 gives 19 states a segment. With 24 clients, the 23 others fill one segment of 19
    // and leave 4 for a second.
    const std::size_t perSegment = kMaxSegment / 76;
    // Leaves room for the departure. The test comes before each client's turn, and a turn writes
    // several datagrams, so it can pass the mark; the writer's limit is what keeps the total
    // exact.
    while (out.written() + closing < datagrams) {
        const std::int64_t base = t + tick * kTickMicros;
        for (std::size_t k = 0; k < conns.size() && out.written() + closing < datagrams; ++k) {
            Connection& c = conns[k];
            // Clients take their turns 2 ms apart: the last of 24 starts 46 ms into the tick.
            const std::int64_t at = base + static_cast<std::int64_t>(k) * 2000;
            Bytes up = av::writeFlightStateA(state(static_cast<std::uint32_t>(k + 1), tick));
            // Client k's turn comes at ticks k, 300 + k and so on, so the keep-alives are spread
            // out. Every client gets one, as there are fewer than 300.
            if (tick % 300 == static_cast<std::int64_t>(k))
                up = cat({up, av::writeKeepAlive()});
            // One chat line every 100 ticks, from the next client each time: tick 50 is client 0,
            // tick 150 client 1. It shares the segment with the flight state.
            if (tick % 100 == 50 && k == static_cast<std::size_t>(tick / 100) % conns.size())
                up = cat({up, av::writeChat("message " + std::to_string(tick), c.user)});
            out.segment(c, true, 0x18, up, at);

            // The others' states, in full segments.
            Bytes relay;
            std::size_t frames = 0;
            for (std::size_t j = 0; j < conns.size(); ++j) {
                if (j == k)
                    continue;
                const Bytes f =
                    av::writeFlightStateA(state(static_cast<std::uint32_t>(j + 1), tick));
                relay.insert(relay.end(), f.begin(), f.end());
                if (++frames == perSegment) {
                    out.segment(c, false, 0x18, relay, at + 300);
                    relay.clear();
                    frames = 0;
                }
            }
            // What did not fill a segment; with a single client there is nothing to relay.
            if (!relay.empty())
                out.segment(c, false, 0x18, relay, at + 400);
            // Written after the relay, so its acknowledgement covers all of those states.
            out.segment(c, true, 0x10, {}, at + 900);
        }
        ++tick;
    }

    // Departure.
    const std::int64_t end = t + tick * kTickMicros;
    for (std::size_t k = 0; k < conns.size(); ++k) {
        Connection& c = conns[k];
        const std::int64_t at = end + static_cast<std::int64_t>(k) * 3000;
        out.segment(c, true, 0x18, av::writeLeave(av::Leave{static_cast<std::uint32_t>(k + 1)}),
                    at);
        // The order matters for the numbers: each FIN advances its sender's sequence by 1, and the
        // last ACK then covers the server's FIN.
        out.segment(c, true, 0x11, {}, at + 500);
        out.segment(c, false, 0x11, {}, at + 700);
        out.segment(c, true, 0x10, {}, at + 900);
    }
    std::printf("%lld datagrams, %d clients, %.1f s of play\n", out.written(), clients,
                static_cast<double>(end + 100000 - kStartMicros) / 1e6);
    return 0;
}

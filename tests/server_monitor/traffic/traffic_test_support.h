#pragma once
// Captured datagrams between game clients and the server for the traffic tests, and a
// listener that writes down what the handler reports.

#include "capture/core/raw_address.h"
#include "server_monitor/traffic/core/connection_entry.h"
#include "server_monitor/traffic/core/host_name_resolver.h"
#include "server_monitor/traffic/core/traffic_listener.h"
#include "tests/capture/datagram_builder.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace av::test {

inline constexpr std::array<std::uint8_t, 4> kServerHost{192, 168, 0, 2};
inline constexpr std::uint16_t kGamePort = 7915;

inline constexpr std::uint8_t kPshAck = 0x18;
inline constexpr std::uint8_t kFinAck = 0x11;
inline constexpr std::uint8_t kRst = 0x04;
inline constexpr std::uint8_t kSyn = 0x02;
inline constexpr std::uint8_t kAckOnly = 0x10;

struct Client {
    std::array<std::uint8_t, 4> address{10, 0, 0, 5};
    std::uint16_t port = 3000;

    std::uint32_t raw() const { return rawAddress(address[0], address[1], address[2], address[3]); }
};

// Client k of a numbered crowd: 10.0.1.k, port 4000 + k.
inline Client crowdClient(int k) {
    return Client{{10, 0, 1, static_cast<std::uint8_t>(k)}, static_cast<std::uint16_t>(4000 + k)};
}

inline std::vector<std::uint8_t>
joinFrames(std::initializer_list<std::vector<std::uint8_t>> frames) {
    std::vector<std::uint8_t> out;
    for (const auto& f : frames)
        out.insert(out.end(), f.begin(), f.end());
    return out;
}

// Without a sequence number the datagram follows the client's previous one.
inline std::vector<std::uint8_t> toServer(const Client& c, std::vector<std::uint8_t> payload,
                                          std::uint8_t flags = kPshAck,
                                          std::optional<std::uint32_t> sequence = std::nullopt) {
    DatagramSpec fields;
    fields.sequence = sequence;
    fields.source = c.address;
    fields.sourcePort = c.port;
    fields.destination = kServerHost;
    fields.destinationPort = kGamePort;
    fields.flags = flags;
    fields.payload = std::move(payload);
    return buildDatagram(fields);
}

inline std::vector<std::uint8_t> fromServer(const Client& c, std::vector<std::uint8_t> payload,
                                            std::uint8_t flags = kPshAck) {
    DatagramSpec fields;
    fields.source = kServerHost;
    fields.sourcePort = kGamePort;
    fields.destination = c.address;
    fields.destinationPort = c.port;
    fields.flags = flags;
    fields.payload = std::move(payload);
    return buildDatagram(fields);
}

// Each report as one line of text, in order: "LOGIN 100 #0 pilot 10.0.0.5:3000", "CHAT text".
class RecordingListener final : public TrafficListener {
public:
    void onLogin(std::int64_t t, const ConnectionEntry& e) override { event("LOGIN", t, e); }
    void onLogout(std::int64_t t, const ConnectionEntry& e) override { event("LOGOUT", t, e); }
    void onJoin(std::int64_t t, const ConnectionEntry& e) override { event("JOIN", t, e); }
    void onChat(std::string_view text) override { lines.push_back("CHAT " + std::string(text)); }

    // Index of an entry, for the lines; set by the test to the table's first entry.
    const ConnectionEntry* first = nullptr;
    std::vector<std::string> lines;

private:
    void event(std::string_view word, std::int64_t t, const ConnectionEntry& e) {
        std::string line(word);
        line += ' ' + std::to_string(t);
        if (first)
            line += " #" + std::to_string(&e - first);
        line += ' ' + std::string(e.userName.view()) + ' ' + std::string(e.addressText().view()) +
                ':' + std::to_string(e.port());
        lines.push_back(line);
    }
};

class RecordingResolver final : public HostNameResolver {
public:
    void startLookup(ConnectionEntry& entry) override { started.push_back(&entry); }
    std::vector<ConnectionEntry*> started;
};

} // namespace av::test

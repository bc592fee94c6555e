#pragma once
// The server monitor's handling of one captured datagram: counts it, keeps the connection
// table, decodes the clients' frames and reports user events and chat. Runs on the thread
// that receives the capture, one datagram at a time, without allocating.

#include "common/byte_order.h"
#include "common/clock.h"
#include "game_interface/core/game_program.h"
#include "packlist/core/packlist.h"
#include "server_monitor/traffic/core/connection_table.h"
#include "server_monitor/traffic/core/host_name_resolver.h"
#include "server_monitor/traffic/core/traffic_counters.h"
#include "server_monitor/traffic/core/traffic_listener.h"

#include <array>
#include <cstdint>

namespace av {

struct CapturedSegment;
struct FrameView;

struct TrafficSettings {
    // The host's own addresses (raw, filled slots first, 0 = empty).
    std::array<std::uint32_t, 4> localAddresses{};
    std::uint16_t serverPort = kDefaultPort;
    bool checksum = true;    // test both checksums of client-to-server datagrams
    bool resolveName = true; // look up the host name of each new client
};

class DatagramHandler {
public:
    // All references must outlive the handler.
    DatagramHandler(ConnectionTable& table, TrafficCounters& counters, CPacklist& packList,
                    const Clock& clock, TrafficListener& listener);

    void setSettings(const TrafficSettings& settings) { settings_ = settings; }
    const TrafficSettings& settings() const { return settings_; }

    // Where host-name lookups go; none = no lookups even with resolveName on.
    void setResolver(HostNameResolver* resolver) { resolver_ = resolver; }

    // One whole IPv4 datagram as captured; the bytes are not kept.
    void onCapturedDatagram(ByteView datagram);

    // The time of the datagram handled last (whole seconds of the clock).
    std::int64_t packetTime() const { return packetTime_; }
    // Client-to-server datagrams refused by the checksum test so far.
    std::uint64_t badChecksums() const { return badChecksums_; }

private:
    void fromServer(ByteView datagram, const CapturedSegment& segment);
    void toServer(ByteView datagram, const CapturedSegment& segment);
    void logout(ConnectionEntry& entry);
    void clientFrame(ConnectionEntry& entry, const FrameView& frame);
    void serverFrame(ConnectionEntry& entry, const FrameView& frame);

    ConnectionTable& table_;
    TrafficCounters& counters_;
    CPacklist& packList_;
    const Clock& clock_;
    std::uint64_t badChecksums_ = 0;
    TrafficListener& listener_;
    HostNameResolver* resolver_ = nullptr;
    TrafficSettings settings_;
    std::int64_t packetTime_ = 0;
};

} // namespace av

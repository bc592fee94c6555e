#pragma once
// Which captured segments belong to a game connection of the local player, and which window
// each one goes to. A connection is known by its local TCP port: its first segment opens a
// window, its payloads go to that window's view with their direction, and a FIN or RST closes
// the window. The port stays known afterwards, so later segments on it are dropped.

#include "capture/core/captured_segment.h"
#include "client_monitor/connections/core/connection_views.h"
#include "client_monitor/connections/core/server_port_list.h"
#include "common/byte_order.h"
#include "protocol/core/captured_stream.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace av {

// The game client the program started last, as the window naming and the error-dialog
// closing need it.
struct PendingLaunch {
    std::int64_t processId = 0;
    std::string serverAddress;
    int closeErrorTimer = 0; // 0: none
    std::string serverName;  // taken by the next new connection window, once
};

// Stops the error-dialog timer of a game start whose connection ended.
class CloseErrorTimers {
public:
    virtual ~CloseErrorTimers() = default;
    virtual void stopCloseErrorTimer(int timerId) = 0;
};

class ConnectionRouter {
public:
    static constexpr std::size_t kLocalAddressSlots = kClientLocalAddressSlots;

    // Each direction of an open connection, segment by segment: a resent segment's messages
    // count once, and a frame cut by a segment's end is read with the segment that continues
    // it.
    struct Streams {
        CapturedStream fromServer;
        CapturedStream toServer;
    };

    struct PortEntry {
        ViewId view = 0;
        int closeErrorTimer = 0;
        // Made with the entry and released when its connection window closes: the port map
        // keeps closed ports, and their frame buffers would add up over a long session.
        std::unique_ptr<Streams> streams;
    };

    // `checksum`: whether segments from other hosts must carry a valid TCP checksum (the
    // Checksum setting; setChecksum changes it from the next datagram on).
    ConnectionRouter(ConnectionViews& views, const ServerPortList& ports, bool checksum);

    void setChecksum(bool on) { checksum_ = on; }
    bool checksum() const { return checksum_; }

    void setCloseErrorTimers(CloseErrorTimers* timers) { timers_ = timers; }

    // Raw addresses (see capture/core/raw_address.h); the first 8 non-zero ones are kept in
    // order, up to the first 0.
    void setLocalAddresses(std::span<const std::uint32_t> addresses);
    void clearLocalAddresses() { local_.fill(0); }
    std::span<const std::uint32_t> localAddresses() const { return local_; }

    void setPendingLaunch(PendingLaunch launch) { pending_ = std::move(launch); }
    const PendingLaunch& pendingLaunch() const { return pending_; }

    // +1 from a server to the local player, -1 from the local player to a server, 0 for
    // anything else.
    int direction(const CapturedSegment& segment) const;

    // One captured IPv4 datagram, valid only during the call. `now` in whole seconds.
    //
    // Checksums (when on) are tested only for segments that do not come from a local address:
    // Linux captures the host's own outgoing segments before the network card fills in their
    // TCP checksum, so the test would drop everything the player's client sends; those
    // segments come from the local kernel and need no test.
    void onDatagram(ByteView datagram, std::int64_t now);

    const std::map<std::uint16_t, PortEntry>& portMap() const { return portMap_; }

private:
    bool isLocal(std::uint32_t address) const;
    void route(std::uint16_t localPort, ByteView payload, std::uint32_t sequence, int direction,
               bool closing, std::int64_t now);

    ConnectionViews& views_;
    const ServerPortList& ports_;
    bool checksum_;
    CloseErrorTimers* timers_ = nullptr;
    std::array<std::uint32_t, kLocalAddressSlots> local_{};
    // Entries are added and never removed: a closed connection's port stays dead.
    std::map<std::uint16_t, PortEntry> portMap_;
    PendingLaunch pending_;
};

} // namespace av

#pragma once
// One client connection of the game server as the monitor sees it in the captured traffic.
//
// The host name is the only field another thread touches: a host-name lookup writes it under
// the entry's lock, and every reader copies it under the same lock. The client's address and
// port are changed only under that lock too, so a lookup can tell whether the entry still
// holds the client it looked up. Everything else belongs to the thread that handles captured
// datagrams.

#include "common/fixed_text.h"
#include "protocol/core/captured_stream.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string_view>

namespace av {

// "unknown" stands for a user name, aircraft or start position not seen yet.
inline constexpr std::string_view kUnknownText = "unknown";
inline constexpr std::string_view kNoAddressText = "0.0.0.0";

// Dotted-decimal IPv4 text: at most 15 characters.
using AddressText = FixedText<16>;

// The dotted form of a raw address (see capture/core/raw_address.h).
AddressText dottedAddress(std::uint32_t rawAddress);

class ConnectionEntry {
public:
    ConnectionEntry() { clear(); }

    ConnectionEntry(const ConnectionEntry&) = delete;
    ConnectionEntry& operator=(const ConnectionEntry&) = delete;

    // Takes the entry for a client: address, its text, host name = address text, port,
    // connect time, online; every other field keeps its cleared value.
    void take(std::uint32_t rawAddress, std::uint16_t port, std::int64_t now);

    // The cleared values: free, port 0, address 0 with address text and host name "0.0.0.0",
    // user name, aircraft and start position "unknown", no pack, IFF 0, both times 0.
    void clear();

    std::uint32_t address() const { return address_; } // raw
    std::uint16_t port() const { return port_; }       // host order
    const AddressText& addressText() const { return addressText_; }

    // A copy taken under the lock.
    HostName hostName() const;
    void setHostName(std::string_view name);
    // Stores a lookup's result only while the entry still holds the client that was looked
    // up; a lookup that ends after its entry was freed or taken by another client changes
    // nothing. True when stored.
    bool storeLookedUpHostName(std::uint32_t rawAddress, std::uint16_t port, std::string_view name);

    bool online = false;
    bool flying = false; // a flight state seen since the entry was taken or the last leave
    UserName userName;
    ItemName aircraft;
    ItemName pack; // empty when the pack list does not know the aircraft
    int iff = 0;   // the join's IFF number + 1; 0 until a join
    ItemName startPosition;
    std::int64_t connectTime = 0; // seconds
    std::int64_t lastSeen = 0;    // packet time of the last datagram that touched the entry
    // What the client sent, segment by segment: a resent segment's messages count once, and
    // a frame cut by a segment's end is read with the segment that continues it.
    CapturedStream fromClient;

private:
    mutable std::mutex lock_;
    std::uint32_t address_ = 0;
    std::uint16_t port_ = 0;
    AddressText addressText_;
    HostName hostName_;
};

} // namespace av

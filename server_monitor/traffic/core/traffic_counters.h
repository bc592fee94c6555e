#pragma once
// The two byte totals of the game server's traffic. Unsigned 32-bit, never reset: they wrap
// modulo 2^32, and readers only ever take differences of two readings. The same totals are also
// kept in 64 bits, for the status server's counters, which must not wrap.

#include <cstddef>
#include <cstdint>

namespace av {

// Each captured datagram counts its captured length plus the 14 bytes of an Ethernet header.
inline constexpr std::uint32_t kLinkHeaderAllowance = 14;

struct TrafficCounters {
    std::uint32_t sentByServer = 0;
    std::uint32_t receivedByServer = 0;

    std::uint64_t sentTotal = 0;
    std::uint64_t receivedTotal = 0;

    static constexpr std::uint32_t counted(std::size_t capturedLength) {
        return static_cast<std::uint32_t>(capturedLength) + kLinkHeaderAllowance;
    }
    void addSent(std::size_t capturedLength) {
        sentByServer += counted(capturedLength);
        sentTotal += counted(capturedLength);
    }
    void addReceived(std::size_t capturedLength) {
        receivedByServer += counted(capturedLength);
        receivedTotal += counted(capturedLength);
    }
};

} // namespace av

#pragma once
// The firewall behind the deny list: filters that drop IPv4 traffic from a source network
// before it reaches the game server, bound to one local address.
//
// Callers speak in dotted texts, as the deny list stores them. This class turns the texts
// into numbers once (filterAddress), checks the direction and hands a FilterRule to the
// implementation, so a firewall back end never builds anything from raw text.

#include <cstdint>
#include <string_view>

namespace av {

// Directions as callers pass them.
inline constexpr int kFilterBothDirections = 0;
inline constexpr int kFilterInput = 1;
inline constexpr int kFilterOutput = 2;

// Results of addFilter and removeFilter.
inline constexpr int kFilterOk = 0;
inline constexpr int kFilterFailed = -1;
inline constexpr int kFilterBadDirection = -2;

enum class FilterDirection { Both, Input, Output };

// One filter in numbers. Addresses and masks are raw addresses (octets in wire order, see
// capture/core/raw_address.h); the source and destination addresses are already ANDed with
// their masks. Port 0 and protocol 0 mean any.
struct FilterRule {
    FilterDirection direction = FilterDirection::Input;
    std::uint32_t localAddress = 0;
    std::uint32_t sourceAddress = 0;
    std::uint32_t sourceMask = 0;
    std::uint32_t destinationAddress = 0;
    std::uint32_t destinationMask = 0;
    std::uint16_t sourcePort = 0;
    std::uint16_t destinationPort = 0;
    std::uint8_t protocol = 0;

    friend bool operator==(const FilterRule&, const FilterRule&) = default;
};

class PacketFilter {
public:
    PacketFilter() = default;
    virtual ~PacketFilter() = default;
    PacketFilter(const PacketFilter&) = delete;
    PacketFilter& operator=(const PacketFilter&) = delete;

    // Adds one filter on the local address. Direction kFilterInput, kFilterOutput or
    // kFilterBothDirections; any other gives kFilterBadDirection. Otherwise kFilterOk or
    // kFilterFailed.
    int addFilter(std::string_view localAddress, int direction, std::string_view sourceAddress,
                  std::string_view sourceMask, std::string_view destinationAddress,
                  std::string_view destinationMask, std::uint16_t sourcePort,
                  std::uint16_t destinationPort, std::uint8_t protocol);

    // Removes a filter added with the same arguments; the same results. Removing from a
    // local address that never had a filter fails.
    int removeFilter(std::string_view localAddress, int direction, std::string_view sourceAddress,
                     std::string_view sourceMask, std::string_view destinationAddress,
                     std::string_view destinationMask, std::uint16_t sourcePort,
                     std::uint16_t destinationPort, std::uint8_t protocol);

protected:
    // The back end's work; true on success.
    virtual bool addRule(const FilterRule& rule) = 0;
    virtual bool removeRule(const FilterRule& rule) = 0;
};

} // namespace av

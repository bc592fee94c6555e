/*
 * Turns requests in dotted text into one numeric FilterRule and hands it to the back end's addRule
 * or removeRule. The direction is checked first, so an unknown one is answered here and never
 * reaches the back end. Adding and removing both build the rule with makeRule, so equal arguments
 * give equal rules, which a back end can compare to find the filter to remove. No state is kept at
 * this level.
 */
#include "server_monitor/denylist/core/packet_filter.h"

#include "server_monitor/denylist/core/filter_address.h"

#include <optional>

namespace av {

namespace {

std::optional<FilterDirection> directionFrom(int direction) {
    switch (direction) {
    case kFilterBothDirections:
        return FilterDirection::Both;
    case kFilterInput:
        return FilterDirection::Input;
    case kFilterOutput:
        return FilterDirection::Output;
    default:
        return std::nullopt;
    }
}

// Cannot fail, because filterAddress gives some number for every text.
FilterRule makeRule(FilterDirection direction, std::string_view localAddress,
                    std::string_view sourceAddress, std::string_view sourceMask,
                    std::string_view destinationAddress, std::string_view destinationMask,
                    std::uint16_t sourcePort, std::uint16_t destinationPort,
                    std::uint8_t protocol) {
    FilterRule rule;
    rule.direction = direction;
    rule.localAddress = filterAddress(localAddress);
    rule.sourceMask = filterAddress(sourceMask);
    // AND works byte by byte, so it is the same in any byte order.
    rule.sourceAddress = filterAddress(sourceAddress) & rule.sourceMask;
    rule.destinationMask = filterAddress(destinationMask);
    rule.destinationAddress = filterAddress(destinationAddress) & rule.destinationMask;
    rule.sourcePort = sourcePort;
    rule.destinationPort = destinationPort;
    rule.protocol = protocol;
    return rule;
}

} // namespace

int PacketFilter::addFilter(std::string_view localAddress, int direction,
                            std::string_view sourceAddress, std::string_view sourceMask,
                            std::string_view destinationAddress, std::string_view destinationMask,
                            std::uint16_t sourcePort, std::uint16_t destinationPort,
                            std::uint8_t protocol) {
    const auto dir = directionFrom(direction);
    if (!dir)
        return kFilterBadDirection;
    return addRule(makeRule(*dir, localAddress, sourceAddress, sourceMask, destinationAddress,
                            destinationMask, sourcePort, destinationPort, protocol))
               ? kFilterOk
               : kFilterFailed;
}

int PacketFilter::removeFilter(std::string_view localAddress, int direction,
                               std::string_view sourceAddress, std::string_view sourceMask,
                               std::string_view destinationAddress,
                               std::string_view destinationMask, std::uint16_t sourcePort,
                               std::uint16_t destinationPort, std::uint8_t protocol) {
    const auto dir = directionFrom(direction);
    if (!dir)
        return kFilterBadDirection;
    return removeRule(makeRule(*dir, localAddress, sourceAddress, sourceMask, destinationAddress,
                               destinationMask, sourcePort, destinationPort, protocol))
               ? kFilterOk
               : kFilterFailed;
}

} // namespace av

#pragma once
// The system's reverse lookup of a client address, done by the platform's folder.

#include <cstdint>
#include <optional>
#include <string>

namespace av {

// The host name of the raw IPv4 address with a name required: an address without a name gives
// nothing rather than its own dotted text.
std::optional<std::string> reverseLookup(std::uint32_t rawAddress);

} // namespace av

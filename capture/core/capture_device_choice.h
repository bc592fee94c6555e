#pragma once
// Which device of a packet-capture library's list captures one local address.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace av {

struct CaptureDevice {
    std::string name;                     // what the library opens it by
    std::vector<std::uint32_t> addresses; // its IPv4 addresses, raw
};

// The first device that lists `address`. When none lists it (a library that gives some devices
// without their addresses), the first device whose name ends with `adapterName`, the system's
// name of the adapter that holds the address, when that is known (not empty). nullopt when
// neither finds one.
std::optional<std::size_t> chooseCaptureDevice(std::span<const CaptureDevice> devices,
                                               std::uint32_t address, std::string_view adapterName);

} // namespace av

#pragma once
// The server monitor's list of the host's own addresses, against which captured segments are
// classified. It comes from the host name; the capture address comes from the interface table
// by number, so the two orders need not agree.

#include "capture/core/interface_table.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace av {

inline constexpr std::size_t kLocalAddressCount = 4;
// Raw addresses; 0 marks an empty slot, and the filled slots come first.
using LocalAddressList = std::array<std::uint32_t, kLocalAddressCount>;

inline constexpr std::string_view kNoLocalAddressText = "Cannot get local IP address";

// The host name's addresses in their order, without repeats, when one of them is not a
// loopback address. A host name that maps only to loopback (as many distributions set it up)
// would leave the monitor blind, so the non-loopback rows of the interface table stand in
// then; when there are none either, the name's loopback addresses are kept.
LocalAddressList chooseLocalAddresses(std::span<const std::uint32_t> resolved,
                                      const InterfaceTable& table);

} // namespace av

#pragma once
// The watch list: user names and addresses (networks allowed) whose LOGIN the monitor points
// out (the log row marked, a line in the event log, a webhook alert). Each entry is a text as
// the user typed it: "A.B.C.D" or "A.B.C.D/N" watches an address or network, anything else a
// user name, matched whole with ASCII letters in either case.

#include "server_monitor/history/core/ipv4_range.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace av {

// Entries kept at most, and the longest text of one: the list is looked at on every LOGIN.
inline constexpr std::size_t kWatchEntriesMax = 1000;
inline constexpr std::size_t kWatchTextMax = 64;

struct WatchRule {
    std::string text;                 // as typed (UTF-8)
    std::optional<Ipv4Range> network; // an address or network entry
    std::string folded;               // a name entry: its game bytes, folded
};

// The rules of the entries, blanks at their ends trimmed; empty entries and those past the
// bounds are left out.
std::vector<WatchRule> watchRules(std::span<const std::string> texts);

// The first rule a login matches: its user name (game bytes) or its address (numeric order).
const WatchRule* matchWatch(std::span<const WatchRule> rules, std::string_view userName,
                            std::uint32_t address);

} // namespace av

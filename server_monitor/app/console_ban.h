#pragma once
// The console's ban lines, after their command word (console_input.h):
//
//   BAN A.B.C.D[/N] DURATION [comment]
//   UNBAN A.B.C.D[/N]
//
// The address is strict dotted IPv4 (no 0.0.0.0); /N, 1 to 32, names a network, whose host
// bits must be zero; without it the entry is one host. DURATION is "permanent" or a whole
// number with its unit, s, m, h, d or w ("90s", "1m", "1h", "30d"): at least one second, at
// most 3650 days; a bare number is refused, since its unit would be a guess. The comment is
// the rest of the line, kept in "ipfilter.txt" in the game's Shift-JIS, as the lists put user
// names there.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace av {

inline constexpr std::int64_t kConsoleBanSecondsMax = 3650LL * 24 * 3600;
// The comment's room in one line of "ipfilter.txt" (255 bytes) beside the longest address and
// mask.
inline constexpr std::size_t kConsoleBanCommentMax = 200;

struct ConsoleBanTarget {
    std::string address; // dotted, as "ipfilter.txt" keeps it
    std::string mask;    // dotted; kHostMask for one host
    std::string shown;   // as typed back in messages: "A.B.C.D" or "A.B.C.D/N"
};

struct ConsoleBan {
    ConsoleBanTarget target;
    std::optional<std::int64_t> seconds; // nullopt: permanent
    std::string comment;                 // game bytes
};

// Each parse gives the ban or, when the line cannot be one, the reason (one sentence, without
// the "BAN not done: " before it).
struct ConsoleBanParse {
    std::optional<ConsoleBan> ban;
    std::string error;
};
struct ConsoleUnbanParse {
    std::optional<ConsoleBanTarget> target;
    std::string error;
};

ConsoleBanParse parseConsoleBan(std::string_view arguments);
ConsoleUnbanParse parseConsoleUnban(std::string_view arguments);

// "permanent" gives nullopt seconds; an error leaves `error` set.
struct ConsoleBanDuration {
    std::optional<std::int64_t> seconds;
    std::string error;
};
ConsoleBanDuration parseConsoleBanDuration(std::string_view word);

} // namespace av

#pragma once
// What a history search asks for, and its three readers: the console's options, the status
// server's URL parameters and the history tab's search field. Every filter is optional; a
// session must match all that are given.
//
//   user     part of the user name (UTF-8 as typed; ASCII letters match in either case)
//   address  A.B.C.D or A.B.C.D/N
//   since    YYYY-MM-DD: sessions that logged in on that local day or later
//   until    YYYY-MM-DD: sessions that logged in on that local day or earlier

#include "server_monitor/history/core/ipv4_range.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace av {

// A user part longer than this cannot be part of any name the game sends (15 bytes) in any
// spelling, and is refused rather than searched.
inline constexpr std::size_t kHistoryUserPartMax = 64;
// A URL query longer than this is refused before it is read.
inline constexpr std::size_t kHistoryQueryTextMax = 1024;

struct HistoryQuery {
    std::string userPart; // game bytes; empty: any user
    std::optional<Ipv4Range> network;
    std::optional<std::int64_t> loginFrom;  // inclusive, seconds since the epoch
    std::optional<std::int64_t> loginUntil; // exclusive
    bool operator==(const HistoryQuery&) const = default;
};

struct HistoryQueryParse {
    std::optional<HistoryQuery> query; // nullopt: `error` says why
    bool perMinute = false;            // the status server's per_minute=1
    std::string error;
};

// The local midnight that starts a "YYYY-MM-DD" day, or nullopt for anything else (a date that
// does not exist, such as 2026-02-30, included).
std::optional<std::int64_t> parseLocalDay(std::string_view text);

// Named values, as the console's options and the URL's parameters give them: "user",
// "address", "since", "until", and, when `allowPerMinute`, "per_minute" ("0" or "1"). A name
// given twice, an unknown name or a bad value is an error; an empty value is no filter.
HistoryQueryParse parseHistoryQuery(std::span<const std::pair<std::string_view, std::string_view>> values,
                                    bool allowPerMinute);

// The query part of a URL ("user=ab&since=2026-01-01"), with %XX and '+' decoded.
HistoryQueryParse parseHistoryQueryString(std::string_view query);

// The history tab's field: an address or network when it reads as one, else part of a name.
HistoryQuery historyQueryFromSearchText(std::string_view utf8);

// The user part as the store compares it: ASCII letters lowered, other bytes as they are.
std::string foldUserText(std::string_view gameBytes);

} // namespace av

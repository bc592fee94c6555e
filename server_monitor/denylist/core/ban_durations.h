#pragma once
// The lengths a ban can be given for beside the permanent one: an hour, a day, a week, thirty
// days. A timed ban is an entry of the deny list like any other while it is in force; its
// expiry is kept in the player history, which lifts it when the time has run out.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>

namespace av {

inline constexpr std::array<std::int64_t, 4> kBanDurationsSeconds{
    3600, 24 * 3600, 7 * 24 * 3600, 30 * 24 * 3600};

// How often the expiries are looked at while the monitor runs (and once at start-up).
inline constexpr int kBanExpiryCheckMs = 60 * 1000;

// The expiry of each timed entry in force, by its address and mask (what the deny-list page
// shows beside the entry); an entry not named here is permanent.
using DenyExpiries = std::map<std::pair<std::string, std::string>, std::int64_t>;

} // namespace av

#pragma once
// The random user-name suffix: a user name with "%RANDOM" gets a three-digit number in its
// place at each game start, so that one favourite can log in again while its last session is
// still known to the server. Some numbers are never drawn.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace av::avclnt {

inline constexpr std::string_view kRandomMarker = "%RANDOM";

// Drawn numbers lie in 10 to 999 before these are taken out.
inline constexpr int kLowestUserNumber = 10;
inline constexpr int kUserNumberSpan = 990;
inline constexpr std::array<int, 42> kExcludedUserNumbers{
    3,   16,  64,  95,  96,  97,  112, 123, 169, 194, 255, 314, 327, 359,
    444, 531, 560, 575, 583, 591, 655, 721, 777, 915, 928, 999, 111, 222,
    333, 555, 666, 696, 888, 100, 200, 300, 400, 500, 600, 700, 800, 900};

bool isExcludedUserNumber(int number);

// Uniform random 32-bit values.
using RandomSource = std::function<std::uint32_t()>;

// (random mod 990) + 10, drawn again while it is an excluded number: 10 to 998.
int drawUserNumber(const RandomSource& random);

// Every "%RANDOM" of `user` replaced by one drawn number written with three digits ("%03d");
// a name without the marker comes back unchanged and draws nothing.
std::string withUserNumber(std::string_view user, const RandomSource& random);

} // namespace av::avclnt

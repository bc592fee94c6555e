#pragma once
// Addresses and masks of the deny list as the firewall receives them.
//
// Deny entries keep the dotted texts the user typed or the file held; they become numbers
// only when a filter is built, through filterAddress(). Its rules are lenient on purpose and
// differ from a strict dotted-quad reading: every text gives some address, and the two
// fall-back values say what went wrong.

#include <cstdint>
#include <string_view>

namespace av {

// Dotted text to a raw address (see capture/core/raw_address.h: the octets in wire order).
// The text is split at dots; each of the first four parts is read as a decimal integer from
// its leading digits (blanks and a sign before them are allowed, anything after them is
// ignored), and whatever follows the fourth part is ignored.
//   - a part below 0 or above 255 gives 0.0.0.0;
//   - fewer than four parts with digits give 255.255.255.255.
// "10.0.0.1" gives 10.0.0.1, "10.0.0.300" gives 0.0.0.0, "10.0.1" gives 255.255.255.255.
std::uint32_t filterAddress(std::string_view text);

// Whether a raw mask is leading one bits followed only by zero bits (any prefix length from
// /0 to /32), the only masks the deny-list page accepts.
bool isContiguousMask(std::uint32_t rawMask);

// Whether the text is a strict dotted address other than 0.0.0.0: the entries the deny-list
// page shows (the others drop out of the list when the page is accepted).
bool isListableDenyAddress(std::string_view text);

} // namespace av

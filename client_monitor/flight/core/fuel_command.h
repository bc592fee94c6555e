#pragma once
// The fuel-weight command the server sends an aircraft (message type 30): its text names the
// aircraft's fuel capacity, for example "WEIGFUEL 2.5t", "WEIGFUEL 3000lb" or "*4 900" (kg).

#include <optional>
#include <string_view>

namespace av {

// The capacity in kg, or nullopt when the text is no fuel-weight command. The value is the
// text's leading decimal number (blanks before it skipped, a sign allowed, no exponent,
// whatever follows ignored; 0 when there is none). A value text that holds the letter "t"
// anywhere is in tonnes, else one that holds "lb" is in pounds, else it is kg.
std::optional<double> fuelCapacityOf(std::string_view commandText);

// The leading decimal number of a text as described above.
double leadingDecimal(std::string_view text);

} // namespace av

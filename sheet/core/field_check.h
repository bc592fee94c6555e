#pragma once
// The checks a settings page makes on a text field before it takes the value, and the messages
// the user sees when the text does not pass: a whole number or a decimal number inside a range.
// Blanks around the number are allowed, anything else beside it is not. Decimal numbers use
// '.' whatever the locale, as the settings files do.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace av::sheet {

inline constexpr std::string_view kIntegerMessage = "Please enter an integer.";
inline constexpr std::string_view kNumberMessage = "Please enter a number.";

// The value, or the message that says why there is none.
template <typename T> struct FieldCheck {
    std::optional<T> value;
    std::string message;

    explicit operator bool() const { return value.has_value(); }
};

// An integer from `min` to `max`. Text that is no integer gives kIntegerMessage; an integer
// outside the range (however large) gives integerRangeMessage(min, max).
FieldCheck<std::int64_t> checkIntegerField(std::string_view text, std::int64_t min,
                                           std::int64_t max);

// A finite decimal number from `min` to `max`. Text that is no number gives kNumberMessage; a
// number outside the range gives numberRangeMessage(min, max).
FieldCheck<double> checkNumberField(std::string_view text, double min, double max);

// "Please enter an integer between 0 and 65535."
std::string integerRangeMessage(std::int64_t min, std::int64_t max);
// "Please enter a number between 0.001 and 2000000.", the bounds as formatFieldNumber shows
// them.
std::string numberRangeMessage(double min, double max);

// A decimal number as a field shows it: up to 15 significant digits, no trailing zeros, the
// exponent form only for very large or small numbers ("%.15g" in the C locale): 0.8, 2000000.
std::string formatFieldNumber(double value);

} // namespace av::sheet

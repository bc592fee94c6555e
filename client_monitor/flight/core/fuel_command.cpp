/*
 * Recognises a fuel-weight command by its prefix and converts its value to kilograms.
 * fuelCapacityOf cuts the prefix off, leadingDecimal reads the number, and the unit letters then
 * choose the factor.
 */
#include "client_monitor/flight/core/fuel_command.h"

#include <charconv>

namespace av {

namespace {

constexpr std::string_view kShortPrefix = "*4 ";
constexpr std::string_view kLongPrefix = "WEIGFUEL";
// The value of the long form starts one byte after the prefix (past its separator).
constexpr std::size_t kLongValueStart = kLongPrefix.size() + 1;
constexpr double kKgPerTonne = 1000.0;
constexpr double kKgPerPound = 0.45359237;

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

double leadingDecimal(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && isBlank(text[pos]))
        ++pos;
    bool negative = false;
    // The sign is taken off by hand and applied at the end, because from_chars does not accept a
    // leading plus.
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    const std::size_t start = pos;
    while (pos < text.size() && isDigit(text[pos]))
        ++pos;
    std::size_t digits = pos - start;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        const std::size_t fraction = pos;
        while (pos < text.size() && isDigit(text[pos]))
            ++pos;
        digits += pos - fraction;
    }
    // Digits on either side of the point are enough, so ".5" and "5." are read, while "-" or "."
    // alone gives 0.
    if (digits == 0)
        return 0.0;
    // Only digits and one point lie in [start, pos), so no exponent or hexadecimal form is read.
    double value = 0.0;
    const auto [end, ec] =
        std::from_chars(text.data() + start, text.data() + pos, value, std::chars_format::fixed);
    (void)end;
    // A number outside the range of double also ends as 0.
    if (ec != std::errc())
        return 0.0;
    return negative ? -value : value;
}

std::optional<double> fuelCapacityOf(std::string_view text) {
    std::string_view value;
    // "WEIGFUEL 2.5t" loses 9 bytes and leaves "2.5t", which gives 2500. A bare prefix is still a
    // command, with the value 0.
    if (text.starts_with(kShortPrefix))
        value = text.substr(kShortPrefix.size());
    else if (text.starts_with(kLongPrefix))
        value = text.size() > kLongValueStart ? text.substr(kLongValueStart) : std::string_view{};
    else
        return std::nullopt;

    const double number = leadingDecimal(value);
    // Tonnes are tested first, so a value holding both units counts as tonnes; "3000lb" gives
    // about 1360.8.
    if (value.find('t') != std::string_view::npos)
        return number * kKgPerTonne;
    if (value.find("lb") != std::string_view::npos)
        return number * kKgPerPound;
    return number;
}

} // namespace av

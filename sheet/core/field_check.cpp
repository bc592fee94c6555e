#include "sheet/core/field_check.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace av::sheet {

namespace {

std::string_view trimBlanks(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n";
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

// from_chars takes a '-' but no '+'.
std::string_view dropPlus(std::string_view text) {
    if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+')
        text.remove_prefix(1);
    return text;
}

} // namespace

FieldCheck<std::int64_t> checkIntegerField(std::string_view text, std::int64_t min,
                                           std::int64_t max) {
    const std::string_view number = dropPlus(trimBlanks(text));
    std::int64_t value = 0;
    const char* end = number.data() + number.size();
    const auto [ptr, ec] = std::from_chars(number.data(), end, value);
    if (number.empty() || ptr != end || (ec != std::errc() && ec != std::errc::result_out_of_range))
        return {std::nullopt, std::string(kIntegerMessage)};
    if (ec == std::errc::result_out_of_range || value < min || value > max)
        return {std::nullopt, integerRangeMessage(min, max)};
    return {value, {}};
}

FieldCheck<double> checkNumberField(std::string_view text, double min, double max) {
    const std::string_view number = dropPlus(trimBlanks(text));
    double value = 0.0;
    const char* end = number.data() + number.size();
    const auto [ptr, ec] = std::from_chars(number.data(), end, value);
    if (number.empty() || ptr != end || (ec != std::errc() && ec != std::errc::result_out_of_range))
        return {std::nullopt, std::string(kNumberMessage)};
    if (ec == std::errc::result_out_of_range || !std::isfinite(value))
        return {std::nullopt, numberRangeMessage(min, max)};
    if (value < min || value > max)
        return {std::nullopt, numberRangeMessage(min, max)};
    return {value, {}};
}

std::string integerRangeMessage(std::int64_t min, std::int64_t max) {
    return "Please enter an integer between " + std::to_string(min) + " and " +
           std::to_string(max) + ".";
}

std::string numberRangeMessage(double min, double max) {
    return "Please enter a number between " + formatFieldNumber(min) + " and " +
           formatFieldNumber(max) + ".";
}

std::string formatFieldNumber(double value) {
    char buf[64];
    const auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    if (result.ec != std::errc())
        return "0";
    return std::string(buf, result.ptr);
}

} // namespace av::sheet

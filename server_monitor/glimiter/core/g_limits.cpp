/*
 * Holds limits to their mildest values and spells them as a login name. In both, exactly 0 means
 * no limit and is left out of the comparison or the name.
 */
#include "server_monitor/glimiter/core/g_limits.h"

#include <charconv>
#include <system_error>

namespace av {

namespace {

constexpr std::size_t kLongName = 16;

// "%+g": six significant digits, the shorter of fixed and exponent form, always a sign.
std::string signedG(double value) {
    char buf[48];
    char* p = buf;
    // to_chars writes a minus but never a plus: 7.0 gives "+7", -3.5 gives "-3.5".
    if (!(value < 0.0))
        *p++ = '+';
    const auto result = std::to_chars(p, buf + sizeof buf, value, std::chars_format::general, 6);
    if (result.ec != std::errc())
        return "+0";
    return std::string(buf, result.ptr);
}

} // namespace

GLimits normaliseGLimits(GLimits limits) {
    // The negated comparison also catches NaN, which becomes 7.0, as does a negative upper limit.
    if (limits.upper != 0.0 && !(limits.upper > kMildestUpperLimit))
        limits.upper = kMildestUpperLimit;
    if (limits.lower != 0.0 && !(limits.lower < kMildestLowerLimit))
        limits.lower = kMildestLowerLimit;
    return limits;
}

std::string limiterLoginName(GLimits limits) {
    const bool hasUpper = limits.upper != 0.0;
    const bool hasLower = limits.lower != 0.0;
    if (!hasUpper && !hasLower)
        return "No_Glimit";
    std::string numbers;
    if (hasUpper && hasLower)
        numbers = signedG(limits.upper) + signedG(limits.lower);
    else
        numbers = signedG(hasUpper ? limits.upper : limits.lower);
    std::string name = "Glim=" + numbers;
    // "Glim=+7.25-3.12" has 15 characters and stays; "Glim=+7.25-3.125" has 16 and becomes
    // "+7.25-3.125".
    if (name.size() >= kLongName)
        return numbers;
    return name;
}

} // namespace av

#include "server_monitor/glimiter/core/ban_gravity_settings.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace av::avmoni {

namespace {

// The moment does not matter for the defaults or for reading; writing the whole section takes
// the table as one moment of every key.
constexpr SaveMoments kEveryKey = ~SaveMoments{0};
constexpr auto kFields = banGravityFields<kEveryKey>();

} // namespace

double parseGravityLimit(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    text.remove_prefix(i);
    // from_chars takes no '+', which the C library's reading allows.
    if (!text.empty() && text.front() == '+' && (text.size() < 2 || text[1] != '-'))
        text.remove_prefix(1);
    double value = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || !std::isfinite(value))
        return 0.0;
    return value;
}

std::string formatGravityLimit(double value) {
    char buf[64];
    const auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 6);
    if (result.ec != std::errc())
        return "0";
    return std::string(buf, result.ptr);
}

BanGravitySettings defaultBanGravitySettings() {
    return defaultSettings(kFields);
}

BanGravitySettings loadBanGravitySettings(const Profile& profile) {
    return loadSettings(profile, kFields);
}

bool saveBanGravitySettings(Profile& profile, const BanGravitySettings& settings) {
    return saveSettings(profile, kFields, settings, kEveryKey);
}

} // namespace av::avmoni

#pragma once
// [BanGravity] of "Avmoni.ini", the G limiter's limits and damage interval as stored: read when
// its game client is made, written when the settings sheet is accepted. The limits are decimal
// texts; the G limiter applies its own bounds to them.

#include "common/profile.h"
#include "common/settings_table.h"

#include <array>
#include <string>
#include <string_view>

namespace av::avmoni {

namespace ban_gravity {
inline constexpr std::string_view kSection = "BanGravity";
} // namespace ban_gravity

// A default-made BanGravitySettings holds zeros, which happen to be the table's defaults too
// (no limits, no interval); code that wants the defaults still takes them from the table
// (defaultBanGravitySettings).
struct BanGravitySettings {
    double max = 0.0; // G; 0 = no upper limit
    double min = 0.0; // G; 0 = no lower limit
    int interval = 0; // ms

    bool operator==(const BanGravitySettings&) const = default;
};

// The decimal text of a limit as saved ("%g" in the C locale: 7.5 as "7.5", -3 as "-3"), and
// the reading of one: the decimal number at the start of the text (always '.'); a text without
// a number, or one that is not finite, reads as 0, no limit.
std::string formatGravityLimit(double value);
double parseGravityLimit(std::string_view text);

// Every key with its default, in the order they are written, each written at `OnSheet` (the
// program's moment of an accepted settings sheet).
template <SaveMoments OnSheet> constexpr auto banGravityFields() {
    using namespace ban_gravity;
    return std::array{
        codedSetting<parseGravityLimit, formatGravityLimit, &BanGravitySettings::max>(
            kSection, "Max", "0.0", OnSheet),
        codedSetting<parseGravityLimit, formatGravityLimit, &BanGravitySettings::min>(
            kSection, "Min", "0.0", OnSheet),
        intSetting<&BanGravitySettings::interval>(kSection, "Interval", 0, OnSheet),
    };
}

BanGravitySettings defaultBanGravitySettings();
BanGravitySettings loadBanGravitySettings(const Profile& profile);
// Every key, whatever its moment.
bool saveBanGravitySettings(Profile& profile, const BanGravitySettings& settings);

} // namespace av::avmoni

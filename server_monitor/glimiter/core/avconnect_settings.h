#pragma once
// [Avconnect] of "Avmoni.ini", the G limiter's protocol client: read when it opens, written when
// it closes (unless the version is 0).

#include "common/profile.h"
#include "common/settings_table.h"

#include <array>
#include <string_view>

namespace av::avmoni {

namespace avconnect {
inline constexpr std::string_view kSection = "Avconnect";
// The client's version before any is read (CAvconnect::kDefaultVersion).
inline constexpr int kDefaultAvVersion = 20080220;
} // namespace avconnect

// A default-made AvconnectSettings holds 0; the default comes from the table
// (defaultAvconnectSettings).
struct AvconnectSettings {
    int avVersion = 0;

    bool operator==(const AvconnectSettings&) const = default;
};

// The one key with its default, written at `OnClientClose` (the program's moment of the G
// limiter's game client closed). A version of 0 is not written: the stored one stays.
template <SaveMoments OnClientClose> constexpr auto avconnectFields() {
    auto f = intSetting<&AvconnectSettings::avVersion>(avconnect::kSection, "AvVersion",
                                                       avconnect::kDefaultAvVersion, OnClientClose);
    f.skipZero = true;
    return std::array{f};
}

AvconnectSettings defaultAvconnectSettings();
int loadAvVersion(const Profile& profile);
// A version of 0 is not written (the stored value stays); true in that case.
bool saveAvVersion(Profile& profile, int version);

} // namespace av::avmoni

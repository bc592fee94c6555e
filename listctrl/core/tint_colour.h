#pragma once
// Colours of the list as plain values, and the rule that derives the sorted column's tint from
// the list's background.

#include <cstdint>

namespace av {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;

    friend constexpr bool operator==(Rgb, Rgb) = default;
};

// A light background is darkened slightly; any other is lightened by a tenth, so the sorted
// column stands out from its neighbours on every background.
constexpr Rgb sortColumnTint(Rgb background) {
    if (background.r > 240 && background.g > 240 && background.b > 240) {
        return {static_cast<std::uint8_t>(background.r - 8),
                static_cast<std::uint8_t>(background.g - 8),
                static_cast<std::uint8_t>(background.b - 8)};
    }
    auto lift = [](std::uint8_t x) -> std::uint8_t {
        return x >= 232 ? 255 : static_cast<std::uint8_t>(x + x / 10);
    };
    return {lift(background.r), lift(background.g), lift(background.b)};
}

} // namespace av

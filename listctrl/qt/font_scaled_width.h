#pragma once
// Column widths of the monitors' lists are given in pixels of the small font the windows were
// laid out for, in which the time text "00:00:00" is 44 pixels wide. Desktop fonts here are
// usually wider; a width grows in proportion to the list's font so the texts fit as intended.
// It never shrinks, and a saved layout keeps the user's own widths.

#include <QFontMetrics>

namespace av {

inline constexpr int kDesignTimeTextWidth = 44;

int fontScaledColumnWidth(const QFontMetrics& metrics, int width);

} // namespace av

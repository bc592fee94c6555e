#pragma once
// The lists' column widths are given in pixels of the small font they were laid out for, in
// which the time text "00:00:00" is 44 pixels wide, just what the 50-pixel time column holds.
// Desktop fonts here are usually wider; a width grows in proportion to the list's font so the
// texts fit as intended. It never shrinks, and a saved layout keeps the user's own widths.

#include <QFontMetrics>

namespace av {

inline constexpr int kDesignTimeTextWidth = 44;

int fontScaledColumnWidth(const QFontMetrics& metrics, int width);

} // namespace av

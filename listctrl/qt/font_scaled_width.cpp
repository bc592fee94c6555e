/*
 * Turns a width given for the design-time font into one for the list's font, using the time text
 * as the measure.
 */
#include "listctrl/qt/font_scaled_width.h"

#include <QString>

#include <algorithm>
#include <cmath>

namespace av {

int fontScaledColumnWidth(const QFontMetrics& metrics, int width) {
    const double scale = std::clamp(metrics.horizontalAdvance(QStringLiteral("00:00:00")) /
                                        static_cast<double>(kDesignTimeTextWidth),
                                    1.0, 3.0);
    // A 66-pixel time text gives 1.5.
    return static_cast<int>(std::lround(width * scale));
}

} // namespace av

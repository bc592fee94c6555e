#pragma once
// The client monitor's icon (main window, tray and about box).

#include <QIcon>

namespace av {

QIcon AvclntIcon();

} // namespace av

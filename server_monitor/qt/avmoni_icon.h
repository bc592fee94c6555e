#pragma once
// The program's icon (window, tray and about box).

#include <QIcon>

namespace av {

QIcon AvmoniIcon();

} // namespace av

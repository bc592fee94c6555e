#pragma once
// `Avclnt` with its window: the application object's start-up, the main frame, the event loop
// and the exit in order. Built from client_monitor/qt; a build without widgets (AV_GUI=OFF)
// links program/avclnt_no_window.cpp instead, which says so and fails.

#include "console/core/console_options.h"

namespace av {

// Makes its own QApplication from argc and argv; returns the exit status. A replay has no
// window (see --headless). Arguments that are not options are the game's command line (the
// start-up's quick connect).
int runAvclntWindow(int& argc, char** argv, const ConsoleOptions& options);

} // namespace av

#pragma once
// `Avmoni` with its window: the application object's start-up, the message about a log folder
// that cannot be made, the main window, the event loop, and the shut-down in order. A build
// without widgets (AV_GUI=OFF) links app/avmoni_no_window.cpp instead, which says so and fails.

#include "server_monitor/app/avmoni_options.h"

namespace av {

// Makes its own QApplication from argc and argv; returns the exit status. A replay has no
// window (see --headless).
int runAvmoniWindow(int& argc, char** argv, const AvmoniOptions& options);

} // namespace av

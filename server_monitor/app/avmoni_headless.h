#pragma once
// `Avmoni --headless`: the application without any window, printing what the window would
// show (see avmoni_console.h), live from the capture or replayed from a capture file.

#include "console/core/exit_codes.h"
#include "server_monitor/app/avmoni_options.h"

namespace av {

// Runs until the end of the replay, --exit-after, or SIGINT/SIGTERM/SIGHUP; returns the exit
// status. Makes its own QCoreApplication from argc and argv.
int runAvmoniHeadless(int& argc, char** argv, const AvmoniOptions& options);

} // namespace av

#pragma once
// `Avclnt --headless`: the client monitor without any window, printing what the windows would
// show (avclnt_console.h), live from the capture or replayed from a capture file.

#include "console/core/console_options.h"
#include "console/core/exit_codes.h"

#include <string>
#include <string_view>

namespace av {

inline constexpr std::string_view kAvclntVersionText = "Avclnt " AVCLNT_VERSION;

// The text of --help, ending with a line end.
std::string avclntUsage();

// Runs until the end of the replay, --exit-after, or SIGINT/SIGTERM/SIGHUP, then prints every
// open window's table; returns the exit status. Makes its own QCoreApplication.
int runAvclntHeadless(int& argc, char** argv, const ConsoleOptions& options);

} // namespace av

// The window's entry point in a build without widgets.
#include "client_monitor/app/avclnt_headless.h"
#include "client_monitor/qt/avclnt_window.h"

#include <cstdio>

namespace av {

int runAvclntWindow(int&, char**, const ConsoleOptions&) {
    std::fputs("Avclnt: this build has no window; run it with --headless\n", stderr);
    return kExitUsage;
}

} // namespace av

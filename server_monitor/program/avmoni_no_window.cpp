// The window's entry point in a build without widgets.
#include "server_monitor/app/avmoni_headless.h"
#include "server_monitor/qt/avmoni_window.h"

#include <cstdio>

namespace av {

int runAvmoniWindow(int&, char**, const AvmoniOptions&) {
    std::fputs("Avmoni: this build has no window; run it with --headless\n", stderr);
    return kExitUsage;
}

} // namespace av

#include "console/adapter/window_start.h"

#include <windows.h>

namespace av {

void leaveOwnConsoleForWindow() {
    // Two places are enough to tell "only this process" from "shared with the parent's shell".
    DWORD processes[2] = {};
    if (GetConsoleProcessList(processes, 2) == 1)
        FreeConsole();
}

} // namespace av

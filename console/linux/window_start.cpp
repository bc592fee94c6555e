#include "console/adapter/window_start.h"

namespace av {

// A Linux program started from the desktop has no terminal to let go.
void leaveOwnConsoleForWindow() {}

} // namespace av

#pragma once
// A program that opens its window instead of running as a console front end: on Windows a
// console that was made for this program alone (it was started from the desktop, not from a
// console) is let go, so that no empty console window stays beside the program's window.
// Started from a console, the program keeps it for what it writes. Nothing to do on Linux.

namespace av {

void leaveOwnConsoleForWindow();

} // namespace av

#pragma once
// Starting a program on Windows: CreateProcess with the argument vector as one command line,
// the given working folder and normal priority. The program runs on after the caller ends; it
// inherits no handles, so a monitor's pipes close when the monitor ends, whatever it started.

#include "game_interface/core/game_program.h"
#include "game_interface/core/game_windows.h"

#include <optional>
#include <string>

namespace av {

struct ProcessStart {
    // In a console of its own (a console program started from a windowed one gets one anyway;
    // from a console program it would share that program's console otherwise).
    bool newConsole = false;
    // The title of that console.
    std::string consoleTitle;
    // The program's first window shown minimised.
    bool minimised = false;
};

// The new process's id; nothing when it did not start (missing program or working folder).
std::optional<ProcessId> startProcess(const ArgumentVector& arguments,
                                      const std::string& workingFolder, const ProcessStart& how);

// Whether the process still runs.
bool processRuns(ProcessId processId);

} // namespace av

#pragma once
// Starting the game: an argument vector handed to exec as it is (no shell), a working folder,
// and a lifetime of its own, so the game runs on after the monitor exits and never becomes the
// monitor's zombie. The console server gets a pseudo-terminal as its terminal; the caller keeps
// the terminal's master side to type into it.

#include "game_interface/core/game_program.h"
#include "game_interface/core/game_windows.h"
#include "game_interface/core/wine_program.h"

#include <optional>
#include <string>
#include <vector>

namespace av {

// Starts arguments[0] (a path; a relative one is taken from the caller's current folder, not
// from the working folder) in its own session, with its standard streams on /dev/null: a
// windowed game has no console, and a game that outlives the monitor must not hold the
// monitor's output open. The process id once the program has been executed;
// nothing when it could not be (missing file, no permission, missing working folder).
// `environment` replaces or adds variables of the caller's environment for the program.
std::optional<ProcessId> launchDetached(const ArgumentVector& arguments,
                                        const std::string& workingFolder,
                                        const std::vector<EnvironmentOverride>& environment = {});

struct TerminalLaunch {
    ProcessId processId = 0;
    // The master side of the program's terminal: what is written to it is what the program
    // reads as typed keys. Close-on-exec; the caller owns it.
    int masterFd = -1;
};

// As launchDetached, but the program runs in its own session on a new pseudo-terminal that is
// its controlling terminal and its standard input, output and error. Keys reach it one by one
// (no line editing, no echo). A small keeper process of ours holds the terminal open and
// discards what the program prints, so the program neither blocks on output nor loses its
// terminal when the monitor exits; the keeper ends when the program does.
std::optional<TerminalLaunch>
launchOnTerminal(const ArgumentVector& arguments, const std::string& workingFolder,
                 const std::vector<EnvironmentOverride>& environment = {});

} // namespace av

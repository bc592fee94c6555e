#pragma once
// The console servers this monitor started, each on a terminal it owns. A console server has no
// window of its own; its terminal stands in for one: it is listed among the top-level windows
// (console class, the executable in its title, the server's process id), a key is a character
// typed into the terminal, a close request hangs the terminal up, and the "window" exists as
// long as the server process lives.

#include "game_interface/core/game_windows.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace av {

// Who reads what is typed into a terminal: the program itself, or Wine's console for a Windows
// program (which needs Escape typed twice, see kWineConsoleEscape).
enum class TerminalReader { Program, WineConsole };

class ConsoleTerminals {
public:
    ConsoleTerminals() = default;
    // Closes our side of the terminals; the servers run on (their keepers hold the terminals).
    ~ConsoleTerminals();

    ConsoleTerminals(const ConsoleTerminals&) = delete;
    ConsoleTerminals& operator=(const ConsoleTerminals&) = delete;

    // Takes over a started server's terminal; returns the id that stands for its window.
    WindowId add(ProcessId pid, int masterFd, std::string title,
                 TerminalReader reader = TerminalReader::Program);

    // Ids of this kind never collide with the window system's (which fit in 32 bits).
    static bool isTerminalId(WindowId id) { return (id >> 32) != 0; }

    // The terminals of the servers still alive, in the order they were started.
    std::vector<TopLevelWindow> windows();

    bool isAlive(WindowId id);
    // Writes the character into the terminal unless that would block; false when it could not.
    bool type(WindowId id, char code);
    // Hangs the terminal up for the server: its process group gets the hang-up signal, as when
    // a terminal window is closed.
    bool hangUp(WindowId id);

private:
    struct Terminal {
        WindowId id;
        ProcessId pid;
        int masterFd;
        std::string title;
        TerminalReader reader;
    };

    // Forgets the terminals whose server has ended, so a process id used again by the system
    // is never taken for ours.
    void forgetEnded();
    Terminal* find(WindowId id);

    std::mutex mutex_;
    std::vector<Terminal> terminals_;
    std::uint32_t nextSerial_ = 1;
};

// Whether the process exists and has not ended (a process that ended but has not been reaped
// by its parent counts as ended).
bool processAlive(ProcessId pid);

} // namespace av

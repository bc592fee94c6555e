#pragma once
// What the server supervision needs of the window system and of process creation: the game
// server's windows are found, watched and driven only through this interface, so the logic
// above it runs the same against the real window system and against a test double.
//
// Implementations may be called from the main thread and from the schedule's watch thread at
// the same time (the watch thread posts keys); they serialise their own work.

#include "game_interface/core/game_program.h"
#include "game_interface/core/wine_program.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace av {

// A top-level window of the window system; kNoWindow stands for "none".
using WindowId = std::uint64_t;
inline constexpr WindowId kNoWindow = 0;

using ProcessId = std::uint32_t;

struct TopLevelWindow {
    WindowId id = kNoWindow;
    WindowId parent = kNoWindow; // the owner of a pop-up; kNoWindow for a main window
    ProcessId processId = 0;     // 0 when the window does not tell
    std::string className;
    std::string title;
    // Shown on the screen or minimised. A helper window a program keeps hidden (Wine makes an
    // input-method window for each program, with the program's class) is not.
    bool shown = true;
};

struct PopupWindow {
    WindowId id = kNoWindow;
    std::string className;
};

struct LaunchOptions {
    // The console server: it runs on a terminal the launcher owns, and that terminal stands for
    // its window (found by process id, driven by characters written to it).
    bool onTerminal = false;
    // Show the program's window minimised from the start, where it has one.
    bool startMinimised = false;
    // How a Windows program is started (see wine_program.h).
    WineSettings wine;
    // Hears why a program could not be started, when the reason is worth an error-log line.
    std::function<void(std::string_view)> reportProblem;
};

class GameWindows {
public:
    virtual ~GameWindows() = default;

    // Every top-level window, in the window system's order.
    virtual std::vector<TopLevelWindow> topLevelWindows() = 0;

    // The enabled pop-up that `owner` owns (a dialog or message box, never a menu), if any.
    virtual std::optional<PopupWindow> enabledPopup(WindowId owner) = 0;

    // Posting never waits for the window; false when the request could not be sent.
    virtual bool postKey(WindowId window, KeystrokeKind kind, char code) = 0;
    virtual bool postClose(WindowId window) = 0;
    virtual bool postMinimize(WindowId window) = 0;

    virtual bool isWindow(WindowId window) = 0;
    virtual bool isMinimized(WindowId window) = 0;

    // Shows the window and brings it to the front.
    virtual bool showAndActivate(WindowId window) = 0;

    // Starts `arguments[0]` with the given arguments (no shell), in `workingFolder`, detached:
    // the program outlives the caller. The new process's id, or nothing when it did not start.
    virtual std::optional<ProcessId> launch(const ArgumentVector& arguments,
                                            const std::string& workingFolder,
                                            const LaunchOptions& options) = 0;
};

} // namespace av

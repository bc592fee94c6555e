#pragma once
// The game's windows on an X11 display: listing top-level windows with their owner, process id,
// class and title; an error pop-up of a window; key presses, close and minimise requests;
// whether a window still exists or is minimised; bringing one to the front. Xlib stays inside
// x11_windows.cpp; nothing of it reaches this header.
//
// One connection to the display serves all calls, under a lock, so the main thread and the
// watch thread may both use it. If the connection breaks, every call fails from then on
// instead of ending the program.

#include "game_interface/core/game_windows.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace av {

class X11Windows {
public:
    // Connects to the display (the DISPLAY environment variable when empty); nothing when it
    // cannot be reached.
    static std::unique_ptr<X11Windows> open(const std::string& displayName = {});
    ~X11Windows();

    X11Windows(const X11Windows&) = delete;
    X11Windows& operator=(const X11Windows&) = delete;

    // The window manager's client list when one runs, then the windows of the root that no
    // manager has taken (override-redirect windows such as menus and tips are never listed;
    // with a manager running, only root windows that name their class, which its own frames do
    // not). A window whose
    // title names the console server and that is not the game's own is a terminal showing it
    // and is listed with the console class. Each says whether it is shown (mapped, or
    // minimised by the window manager).
    std::vector<TopLevelWindow> topLevelWindows();
    // The first shown window transient for `owner` that is not a menu, tip or other
    // override-redirect window. A pop-up minimised together with its owner still counts.
    std::optional<PopupWindow> enabledPopup(WindowId owner);
    // A synthetic key press and release; KeyDown names the key (no shift), Character the
    // character it should produce (shift added for upper case and the like).
    bool postKey(WindowId window, KeystrokeKind kind, char code);
    // WM_DELETE_WINDOW.
    bool postClose(WindowId window);
    // The iconify request to the window manager.
    bool postMinimize(WindowId window);
    bool isWindow(WindowId window);
    bool isMinimized(WindowId window);
    bool showAndActivate(WindowId window);

    // Whether a window manager that follows the EWMH conventions runs on the display.
    bool windowManagerRunning();

private:
    struct Impl;
    explicit X11Windows(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace av

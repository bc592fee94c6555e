#pragma once
// The game's window on X11: a top-level window of class "AVIORAWINDOW" with the build's marker
// in its title, and on demand an error pop-up (a transient dialog owned by the game window)
// and a menu (an override-redirect window, never to be closed by anybody else). Xlib stays
// inside the .cpp file; nothing of it reaches the Qt code.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace av {

class X11GameWindow {
public:
    // Pop-ups open at once at most; a further request is refused.
    static constexpr std::size_t kMaxPopups = 4;
    // Lines of recent events drawn in the window.
    static constexpr std::size_t kMaxLines = 16;

    struct Handlers {
        // A key pressed in the game window: the character, 27 for Escape.
        std::function<void(char key)> key;
        // The window manager (or a monitor) asks the game window to close.
        std::function<void()> closeRequest;
        // Everything else worth a log line: "MINIMISED", "RESTORED", "POPUP_OPENED",
        // "POPUP_CLOSED", "MENU_SHOWN", "MENU_HIDDEN", "MENU_CLOSE_REQUEST", "MENU_DESTROYED",
        // "POPUP_DESTROYED", with the X window id concerned.
        std::function<void(std::string_view event, unsigned long window)> event;
    };

    // Opens the display named by DISPLAY and maps the game window. Nothing, and the reason in
    // `error`, when there is no display.
    static std::unique_ptr<X11GameWindow> open(const std::string& title,
                                               std::string_view windowClass, Handlers handlers,
                                               std::string& error);
    ~X11GameWindow();
    X11GameWindow(const X11GameWindow&) = delete;
    X11GameWindow& operator=(const X11GameWindow&) = delete;

    // The display connection's file descriptor, to watch for readable events.
    int fd() const;
    // Handles every event that has arrived.
    void processEvents();

    unsigned long windowId() const;
    // An error pop-up owned by the game window; false when kMaxPopups are open.
    bool openPopup(const std::string& title, const std::string& message);
    // Shows or hides the menu; false when it already was in that state.
    bool showMenu(bool show);
    bool menuShown() const;
    // Adds a line to the event lines drawn in the window.
    void addLine(std::string line);

private:
    struct Impl;
    explicit X11GameWindow(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace av
